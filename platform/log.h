// The development log: plain, warning and error lines, on stderr and in a log file in the
// game, captured in tests.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Plain, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // A sink sees every line; with none set, lines go to stderr and to the log file.
    using Sink = std::function<void(const LogLine&)>;
    static void SetSink(Sink sink);

    // Whether plain lines reach stderr too (warnings and errors always do). On until a
    // program says otherwise; the game keeps them for --verbose.
    static void SetVerbose(bool verbose);
    // Every line also goes to `file`, with the UTC time in front. The last runs' files are
    // kept beside it as FILE.1 and FILE.2 (the oldest is dropped); a file that grows past
    // kLogFileLimit during a run is rotated the same way. False, with the reason, when it
    // cannot be opened: the log then goes to stderr only.
    static bool OpenFile(const std::filesystem::path& file, std::string* error = nullptr);
    static void CloseFile();
    static constexpr std::uintmax_t kLogFileLimit = 1024 * 1024;
};

// `text` safe for a terminal: control characters (C0, DEL and the C1 range U+0080 to
// U+009F), line breaks included, and bytes that are not UTF-8 become "\xNN" (C1 as the
// bytes of their UTF-8 form); everything else is kept as it is. Every log line goes through
// it, so a damaged file quoted in a message cannot move the cursor or retitle a window.
std::string Printable(std::string_view text);

// Collects the log lines written while it lives (tests). Nesting restores the previous sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // True when some line of the given level contains the fragment.
    bool Contains(std::string_view fragment, LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    Log::Sink previous_;
};

}  // namespace engine
