// The preference file holds one "key=value" line per key, sorted by key, with '%', '=' and
// bytes below 0x20 or 0x7F in the key written as %XX, so any text key survives the trip.
#include "platform/prefs.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace engine {
namespace {

// Keeps integer settings in two independent stores, one for the player's preferences and one for
// the window's state, each a sorted map backed by its own text file. The first access to a store
// goes through Loaded, which finds the folder and reads the file; later reads are answered from
// memory. A change that alters the map writes the whole file again at once. The stores have no
// lock, so calls must not overlap between threads. The folder is a function, called at load time,
// so that overrides set at start-up still count.
struct Store {
    Store(std::filesystem::path (*dir)(), const char* name) : directory(dir), fileName(name) {}
    std::filesystem::path (*directory)();
    const char* fileName;
    bool loaded = false;
    // The file is there but could not be read: it is not written over in this run, so the
    // preferences it holds are there at the next start.
    bool unreadable = false;
    std::filesystem::path file;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, int, std::less<>> values;
};

Store& TheStore() {
    static Store store{&Paths::DataDirectory, "prefs"};
    return store;
}

Store& TheWindowStore() {
    static Store store{&Paths::StateDirectory, "window"};
    return store;
}

// An unescaped '=' would end the key early, a line feed would end the line, and '%' would read as
// the start of an escape. Bytes above 0x7F pass, so UTF-8 keys stay readable.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%' || c == '='; }

std::string EscapeKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    for (const char ch : key) {
        // Where char is signed, a UTF-8 byte would be negative and compare below 0x20. With the
        // cast only the intended bytes are escaped: "a=b" becomes "a%3Db".
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> UnescapeKey(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the '%': "%4" fails here, while "%41" gives 4 * 16 + 1 = 65, the
        // letter A.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Reads one line into `store`, or says what is wrong with it.
std::optional<std::string> ParseLine(std::string_view line, Store& store) {
    // The first '=' is the separator, since EscapeKey never leaves one in a key.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "no '=' between key and value";
    std::optional<std::string> key = UnescapeKey(line.substr(0, eq));
    if (!key) return "bad %-escape in the key";
    const std::string_view number = line.substr(eq + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must fill the rest of the line: "-5" passes, while "12x", " 5" and "2147483648"
    // are refused.
    if (number.empty() || ec != std::errc{} || end != number.data() + number.size()) {
        return "the value is not a 32-bit integer";
    }
    // Reached only when both halves are good, so a bad line leaves the store unchanged. A key that
    // appears twice keeps its last value.
    store.values[std::move(*key)] = value;
    return std::nullopt;
}

void Load(Store& store) {
    // Set before reading, so a failed read is not tried again, with its waits, on every access.
    store.loaded = true;
    store.file = store.directory() / store.fileName;
    store.values.clear();
    store.unreadable = false;
    std::string problem;
    ReadFailure failure = ReadFailure::None;
    std::optional<std::string> text = ReadWholeFile(store.file, &problem, UINTMAX_MAX, &failure);
    // A passing error (a full file table, a scanner holding the file) is waited out a little.
    for (int attempt = 1; !text && failure == ReadFailure::Unavailable && attempt < 4; ++attempt) {
        // Waits 100, 200 and then 400 ms, so the first access can block for about 0.7 s before
        // giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 << attempt));
        text = ReadWholeFile(store.file, &problem, UINTMAX_MAX, &failure);
    }
    if (!text) {
        if (failure == ReadFailure::Unavailable) {
            store.unreadable = true;
            Log::Warning("prefs: " + problem + "; starting with no preferences, and the file is kept as it is");
        } else if (failure != ReadFailure::Missing) {
            // A missing file is normal on a first start and is not logged. After other failures
            // that reach this branch, saving stays enabled.
            Log::Warning("prefs: " + problem + "; starting with no preferences");
        }
        return;
    }
    std::string_view rest = *text;
    int lineNumber = 0;
    while (!rest.empty()) {
        // Blank lines are counted too, so the number in a warning matches what a text editor
        // shows.
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // A file edited on another system may end its lines in CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        // A skipped line never enters the map, so the next Write leaves it out of the file.
        if (auto problem = ParseLine(line, store)) {
            Log::Warning("prefs: " + store.file.string() + " line " + std::to_string(lineNumber) + ": " + *problem +
                         "; line skipped");
        }
    }
}

Store& Loaded(Store& store = TheStore()) {
    if (!store.loaded) Load(store);
    return store;
}

void Write(const Store& store) {
    // Changes then live in memory only, until the program ends.
    if (store.unreadable) return;  // said when it was loaded
    std::string text;
    for (const auto& [key, value] : store.values) {
        text += EscapeKey(key);
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    std::string error;
    if (!WriteFileAtomically(store.file, text, &error)) {
        Log::Warning("prefs: cannot save " + store.file.string() + ": " + error);
    }
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Store& store = Loaded();
    const auto it = store.values.find(key);
    return it == store.values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store& store = Loaded();
    const auto it = store.values.find(key);
    // Setting the same value again costs no disk write, so callers may do it freely.
    if (it != store.values.end() && it->second == value) return;
    store.values.insert_or_assign(std::string(key), value);
    Write(store);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    const Store& store = Loaded();
    return store.values.find(key) != store.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    const auto it = store.values.find(key);
    if (it == store.values.end()) return;
    store.values.erase(it);
    Write(store);
}

void PlayerPrefs::DeleteAll() {
    Store& store = Loaded();
    if (store.values.empty()) return;
    store.values.clear();
    Write(store);
}

// Writes even when nothing has changed, which gives a save that failed earlier another try.
void PlayerPrefs::Save() { Write(Loaded()); }

void PlayerPrefs::ResetForTests() {
    for (Store* store : {&TheStore(), &TheWindowStore()}) {
        // Makes the next access run Load again, which also asks for the folder anew and clears
        // unreadable. The files themselves are not touched.
        store->loaded = false;
        store->values.clear();
    }
}

std::optional<int> WindowState::Get(std::string_view key) {
    const Store& store = Loaded(TheWindowStore());
    const auto it = store.values.find(key);
    // An empty result tells a key that was never stored from one stored as 0.
    if (it == store.values.end()) return std::nullopt;
    return it->second;
}

void WindowState::Set(std::string_view key, int value) {
    // This store has its own file, so PlayerPrefs::DeleteAll leaves the window's values alone.
    Store& store = Loaded(TheWindowStore());
    const auto it = store.values.find(key);
    if (it != store.values.end() && it->second == value) return;
    store.values.insert_or_assign(std::string(key), value);
    Write(store);
}

}  // namespace engine
