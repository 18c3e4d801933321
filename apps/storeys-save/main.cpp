// storeys-save: the save files as JSON and back, and a check that names what is damaged.
//   storeys-save dump FILE           prints a player or settings file as JSON
//   storeys-save check FILE          exits 1 with the typed error when the file is damaged
//   storeys-save from-json JSON OUT  writes the record in JSON as the game would write it;
//                                    refused (exit 3) while a game runs on OUT's directory
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "persistence/nrbf/reader.h"
#include "persistence/record_codec.h"
#include "persistence/save_classes.h"
#include "persistence/save_json.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/log.h"  // Printable: names and strings of a damaged file are escaped for the terminal

namespace {

// Turns game save files into JSON and back, and checks them, one command per run. main validates
// the arguments, reads the whole input file and passes its bytes to Dump, Check or FromJson, whose
// return value becomes the exit status. Dump and Check first decode the bytes into a graph of
// objects and report decoding errors through Refuse; FromJson goes the other way and tries for the
// lock of the target's directory before it writes.
constexpr int kOk = 0;
constexpr int kDamaged = 1;
constexpr int kUsage = 2;
constexpr int kGameRunning = 3;

// A view, not a copy: the string must outlive the span.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

int Refuse(const std::string& file, const nrbf::Error& error) {
    std::fprintf(stderr, "%s: %s: %s\n", engine::Printable(file).c_str(),
                 std::string(nrbf::ErrorCodeName(error.code)).c_str(), engine::Printable(error.message).c_str());
    return kDamaged;
}

// Decodes the object graph but does not build a player or settings record from it, so a file can
// dump well and still be refused by Check.
int Dump(const std::string& file, const std::string& bytes) {
    auto graph = nrbf::Read(Bytes(bytes), {save::KnownClasses()});
    if (!graph) return Refuse(file, graph.error());
    std::fputs(save::GraphToJson(*graph).c_str(), stdout);
    return kOk;
}

int Check(const std::string& file, const std::string& bytes) {
    // Set by the reader to the length of the message, so that Check can mention trailing bytes
    // without failing: 1000 bytes with 990 consumed reports 10 ignored.
    std::size_t consumed = 0;
    auto graph = nrbf::Read(Bytes(bytes), {save::KnownClasses()}, &consumed);
    if (!graph) return Refuse(file, graph.error());
    const auto& root = graph->objects[graph->root];
    // A root that is not a class instance, or is of a class other than the settings one, is tried
    // as a player, and PlayerFromGraph decides whether it will do.
    const std::string cls = root.kind == nrbf::ObjectKind::Class ? graph->ClassOf(root).name : "";
    std::string what;
    if (cls == save::kSettingsGame) {
        auto settings = save::SettingsFromGraph(*graph);
        if (!settings) return Refuse(file, settings.error());
        what = "SettingsGame";
    } else {
        auto player = save::PlayerFromGraph(*graph);
        if (!player) return Refuse(file, player.error());
        what = "PlayerManager, " + std::to_string((*player)->slots.size()) + " floors";
    }
    std::printf("%s: ok (%s", engine::Printable(file).c_str(), what.c_str());
    if (consumed < bytes.size()) std::printf("; %zu bytes after the message end, ignored", bytes.size() - consumed);
    std::printf(")\n");
    return kOk;
}

int FromJson(const std::string& jsonFile, const std::string& text, const std::string& out) {
    save::JsonRecord record = save::RecordFromJson(text);
    if (!record.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", engine::Printable(jsonFile).c_str(), engine::Printable(record.error).c_str());
        return kDamaged;
    }
    // Unknown keys are only warned about; the rest of the record is still written.
    for (const auto& key : record.skipped) {
        std::fprintf(stderr, "%s: skipped %s (not a member)\n", engine::Printable(jsonFile).c_str(),
                     engine::Printable(key).c_str());
    }
    // Relies on RecordFromJson having filled either the player or the settings when it reports no
    // error. Encoding comes before the lock, so the lock is held for little more than the write.
    const auto bytes = record.player ? save::EncodePlayer(*record.player) : save::EncodeSettings(*record.settings);
    // A running game would write its own record over this one, or lose it to this one: the
    // game holds its data directory's lock for the whole run.
    const std::filesystem::path target(out);
    // A bare file name has no parent path, and its directory is the current one.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Declared at this level, not inside the test below, so that it lives until the write is over.
    engine::FileLock lock;
    bool busy = false;
    std::string error;
    // Only a lock held by someone else refuses the command. Another failure to lock goes on to the
    // write, which reports its own error.
    if (!lock.Acquire(engine::DataDirectoryLockFile(dir), engine::FileLock::Wait::No, &busy, &error) && busy) {
        std::fprintf(stderr, "%s: the game is running with %s; close it first\n", engine::Printable(out).c_str(),
                     engine::Printable(dir.string()).c_str());
        return kGameRunning;
    }
    // Removes what the lock attempt may have left, so the message below can only come from the
    // write.
    error.clear();
    if (!engine::WriteFileAtomically(out, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error)) {
        std::fprintf(stderr, "%s: %s\n", engine::Printable(out).c_str(), engine::Printable(error).c_str());
        return kUsage;
    }
    std::printf("%s: wrote %s, %zu bytes\n", engine::Printable(out).c_str(),
                record.player ? "PlayerManager" : "SettingsGame", bytes.size());
    return kOk;
}

constexpr const char* kUsageText =
    "usage: storeys-save dump FILE | check FILE | from-json JSON OUT\n"
    "  dump FILE             print a save file (PlayerManager or SettingsGame) as JSON\n"
    "  check FILE            say whether a save file is sound, or name what is damaged\n"
    "  from-json JSON OUT    write the record in JSON as the game would write it, to OUT\n"
    "  --version             the tool's version\n"
    "  --help                this text\n"
    "exit status: 0 when it worked, 1 for a damaged file, 2 for bad options or a file that\n"
    "cannot be read or written\n";

// For mistakes: the text goes to stderr with status 2, while --help prints the same text to stdout
// with status 0.
int Usage() {
    std::fputs(kUsageText, stderr);
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // This and --version must come before the argc < 3 test, which would turn them away.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsageText, stdout);
        return kOk;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::puts("storeys-save " STOREYS_VERSION);
        return kOk;
    }
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string file = argv[2];
    // argc counts the program name, so from-json JSON OUT makes 4 and dump FILE makes 3. The first
    // half also rejects 4 with another command.
    if ((command == "from-json") != (argc == 4) || (command != "from-json" && argc != 3)) return Usage();
    if (command != "dump" && command != "check" && command != "from-json") return Usage();

    std::string problem;
    const auto input = engine::ReadWholeFile(file, &problem);
    if (!input) {
        std::fprintf(stderr, "%s\n", engine::Printable(problem).c_str());
        // An unreadable file gives 2, which keeps 1 for a file that was read and found damaged.
        return kUsage;
    }
    if (command == "dump") return Dump(file, *input);
    if (command == "check") return Check(file, *input);
    // argv[3] exists here, because the checks above let from-json through only with argc 4.
    return FromJson(file, *input, argv[3]);
}
