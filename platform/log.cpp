// The development log and its test capture.
#include "platform/log.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {
namespace {

// Makes each message printable and sends it one way: to the sink if one is set, otherwise to
// stderr and the log file. The sink and the Output are function-local statics, so they exist from
// the first use on and are shared by the whole process. The functions that use the Output take its
// mutex first, and the file helpers rely on that. LogCapture is a sink that remembers the one
// before it and puts it back, so nested captures must end in reverse order.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

// Where lines go without a sink. Lines may come from worker threads (a fetch, the saver).
struct Output {
    // Held for a whole line, rotation included, so lines from different threads do not mix.
    std::mutex mutex;
    bool verbose = true;
    // Kept after opening, because a full file is replaced by a fresh one of the same name.
    std::filesystem::path path;
    // Null while no file is open; WriteToFile then does nothing.
    std::FILE* file = nullptr;
};

Output& TheOutput() {
    static Output output;
    return output;
}

// FILE.1 becomes FILE.2 and FILE becomes FILE.1; missing ones are skipped.
void Rotate(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path one = path, two = path;
    one += ".1";
    two += ".2";
    // FILE.1 has to move first, or renaming FILE would overwrite it. An older FILE.2 is replaced,
    // so at most three files remain. Errors are ignored, so a failed rename does not stop the
    // logging.
    if (std::filesystem::exists(one, ec)) std::filesystem::rename(one, two, ec);
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, one, ec);
}

// Opens a fresh file at output.path after moving the older ones along; caller holds the lock.
bool OpenFresh(Output& output, std::string* error) {
    Rotate(output.path);
    output.file = std::fopen(output.path.c_str(), "w");
    // The file stays null, so writing to it stops until the next OpenFile; stderr still gets its
    // lines. A rotation passes no error string and fails silently.
    if (output.file == nullptr) {
        if (error != nullptr) *error = "cannot write " + output.path.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void WriteToFile(Output& output, const char* prefix, const std::string& line) {
    if (output.file == nullptr) return;
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(output.file, "%s %s%s\n", stamp, prefix, line.c_str());
    // Flushed for each line, so what was logged is not lost in the buffer if the program crashes.
    std::fflush(output.file);
    const long size = std::ftell(output.file);
    // Checked after writing, so a file can pass the limit by part of its last line. ftell gives -1
    // on failure, which would become a huge number in the unsigned comparison.
    if (size >= 0 && static_cast<std::uintmax_t>(size) >= Log::kLogFileLimit) {
        std::fclose(output.file);
        output.file = nullptr;
        OpenFresh(output, nullptr);
    }
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Plain: break;
    }
    return "";
}

// Byte 0x1B is written as \x1b: the high four bits pick '1', the low four 'b'.
void Escape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    // C0 and C1 could only start overlong forms, and F5 and up would lie beyond U+10FFFF, so none
    // of them counts as a first byte.
    const std::size_t length = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                               : b0 >= 0xE0 && b0 <= 0xEF ? 3
                               : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                          : 0;
    if (length == 0) return 0;
    // Keeps the payload bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4
    // bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    std::uint32_t cp = b0 & (0x7Fu >> length);
    if (s.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3Fu);
    }
    // E0 80 80 gives 0 and is overlong; F4 90 80 80 gives 0x110000 and is too high. Two-byte forms
    // need no test, since their first byte starts at C2.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return length;
}

}  // namespace

// Keeps printable ASCII and well-formed UTF-8 and escapes the rest byte by byte. A newline becomes
// \x0a, so one message stays one line. A backslash passes unchanged, so the result cannot be
// decoded back without doubt.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = c >= 0x80 ? Utf8Length(text.substr(i)) : 0;
        // U+0080 to U+009F are C2 80 to C2 9F.
        const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c1) {
            // Of a broken sequence only one byte is escaped, and reading resumes at the next: E2
            // 82 41 gives \xe2\x82A.
            const std::size_t n = c1 ? 2 : 1;
            for (std::size_t k = 0; k < n; ++k) Escape(out, static_cast<unsigned char>(text[i + k]));
            i += n;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

void Log::Info(std::string_view text) { Write(LogLevel::Plain, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::string line = Printable(text);
    if (auto& sink = CurrentSink()) {
        // The sink gets the level separately and the text without a prefix. Neither stderr nor the
        // file sees the line, and verbose plays no part.
        sink(LogLine{level, std::move(line)});
        return;
    }
    Output& output = TheOutput();
    std::lock_guard lock(output.mutex);
    // Verbose only silences plain lines on stderr; the file gets every level.
    if (output.verbose || level != LogLevel::Plain) std::fprintf(stderr, "%s%s\n", Prefix(level), line.c_str());
    WriteToFile(output, Prefix(level), line);
}

void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void Log::SetVerbose(bool verbose) {
    Output& output = TheOutput();
    std::lock_guard lock(output.mutex);
    output.verbose = verbose;
}

// The file open before is closed first, so when the new one cannot be opened, none is. Opening the
// same path again rotates it and starts an empty file.
bool Log::OpenFile(const std::filesystem::path& file, std::string* error) {
    Output& output = TheOutput();
    std::lock_guard lock(output.mutex);
    if (output.file != nullptr) std::fclose(output.file);
    output.file = nullptr;
    output.path = file;
    return OpenFresh(output, error);
}

void Log::CloseFile() {
    Output& output = TheOutput();
    std::lock_guard lock(output.mutex);
    if (output.file != nullptr) std::fclose(output.file);
    output.file = nullptr;
}

LogCapture::LogCapture() : previous_(CurrentSink()) {
    // The sink holds this object's address, so the capture must stay where it is while it is
    // installed.
    Log::SetSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

// Searches the text as Printable left it: a newline in a message is found as \x0a.
bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
