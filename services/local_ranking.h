// The ranking of this device: every run ended by a contract, kept as JSON in "runs.json" in
// the data directory, one run per contract number (a contract signed again after a kill that
// lost its save replaces its run). The file is replaced atomically at each new run; a missing, truncated or
// damaged file reads as no runs, with a log line naming the file and the problem, and is kept
// aside under "runs.damaged.json" before a new run replaces it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ranking_source.h"

class LocalRanking final : public RankingSource {
public:
    static constexpr const char* kFileName = "runs.json";
    static constexpr const char* kDamagedFileName = "runs.damaged.json";

    // The runs file of the data directory of the moment of each call.
    LocalRanking() = default;
    // A runs file of the caller's.
    explicit LocalRanking(std::filesystem::path file) : file_(std::move(file)) {}

    std::vector<RecordedRun> Runs() override;
    bool RecordRun(const RecordedRun& run) override;

    std::filesystem::path path() const;

    // The runs of a file's text, or nullopt with `error` saying what is wrong.
    static std::optional<std::vector<RecordedRun>> Parse(std::string_view text, std::string& error);
    static std::string Format(const std::vector<RecordedRun>& runs);

private:
    enum class Read { Missing, Unavailable, Damaged, Good };
    Read Load(std::vector<RecordedRun>& runs, std::string& problem) const;

    std::filesystem::path file_;
};
