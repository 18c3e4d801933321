// Reads back the analytics file of the current data directory, one JSON value per line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "services/analytics_file.h"

inline std::vector<nlohmann::json> ReadAnalyticsLines() {
    AnalyticsFile::Flush();
    std::vector<nlohmann::json> lines;
    const auto bytes = engine::ReadWholeFile(AnalyticsFile::Path());
    if (!bytes) return lines;
    std::istringstream in(*bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The names of the service's events and the identifiers of the design events, in file
// order: "event:LoadGame", "design:LoadGame".
inline std::vector<std::string> AnalyticsSequence() {
    std::vector<std::string> out;
    for (const auto& line : ReadAnalyticsLines()) {
        out.push_back(line.contains("design") ? "design:" + line["design"].get<std::string>()
                                              : "event:" + line["name"].get<std::string>());
    }
    return out;
}
