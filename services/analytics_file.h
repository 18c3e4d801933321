// The local log of the analytics stand-ins: one JSON line per event, appended to
// "analytics.jsonl" in the data directory by a worker thread, so no frame waits for the disk.
#pragma once

#include <filesystem>
#include <string>

class AnalyticsFile {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // The file in the current data directory.
    static std::filesystem::path Path();

    // Queues one line (without its newline) for the file in the data directory of this
    // moment. Returns at once; safe from any thread. A line that cannot be written is lost:
    // the first failure after a success is logged (on the main thread, through the
    // main-thread queue) with the file and the reason, and the game goes on.
    static void Append(std::string line);

    // Waits until every line queued before the call has been written or given up. For tests
    // and for the end of the app run; never call it from a frame.
    static void Flush();
};
