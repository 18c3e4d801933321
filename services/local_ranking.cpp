// The runs file: reading it (a missing or damaged file is no runs), and adding a run.
#include "services/local_ranking.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/paths.h"

using engine::Log;
using nlohmann::json;

namespace {

// The integer member `name` of `entry`, when it is one and lies within [low, high].
std::optional<std::int64_t> IntegerMember(const json& entry, const char* name, std::int64_t low, std::int64_t high) {
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
    // This test must come before the signed read: 18446744073709551615 would turn into -1 in an
    // int64 and then pass the range check for a score.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return std::nullopt;
    const auto value = it->get<std::int64_t>();
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::filesystem::path LocalRanking::path() const {
    // An empty file_ stands for the default location, looked up afresh at each call, so the path
    // follows a change of data directory.
    return file_.empty() ? engine::Paths::DataDirectory() / kFileName : file_;
}

// All or nothing: one bad entry rejects the whole text, so the caller gets the complete list or
// none. An empty "runs" list is valid and gives no runs.
std::optional<std::vector<RecordedRun>> LocalRanking::Parse(std::string_view text, std::string& error) {
    std::string problem;
    const std::optional<json> parsed = engine::ParseJson(text, problem);
    if (!parsed) {
        error = problem;
        return std::nullopt;
    }
    const json& document = *parsed;
    auto list = document.is_object() ? document.find("runs") : document.end();
    if (!document.is_object() || list == document.end() || !list->is_array()) {
        error = "no list \"runs\"";
        return std::nullopt;
    }
    constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
    std::vector<RecordedRun> runs;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        // The number must fit the int32 of RecordedRun, so 0 and 2147483648 are both refused and
        // the cast below loses nothing.
        const auto contract = entry.is_object() ? IntegerMember(entry, "contract", 1, std::numeric_limits<std::int32_t>::max())
                                                : std::nullopt;
        const auto score = entry.is_object() ? IntegerMember(entry, "score", -kInt64Max, kInt64Max) : std::nullopt;
        const auto signedAt = entry.is_object() ? IntegerMember(entry, "signedAt", -kInt64Max, kInt64Max) : std::nullopt;
        if (!contract || !score || !signedAt) {
            error = "run " + std::to_string(i + 1) + " lacks a whole \"contract\" (1 or more), \"score\" or \"signedAt\"";
            return std::nullopt;
        }
        RecordedRun run;
        run.contractNumber = static_cast<std::int32_t>(*contract);
        run.score = *score;
        run.date = engine::DateTime::FromUnixSeconds(*signedAt, engine::DateTimeKind::Utc);
        runs.push_back(run);
    }
    return runs;
}

std::string LocalRanking::Format(const std::vector<RecordedRun>& runs) {
    json list = json::array();
    for (const RecordedRun& run : runs) {
        // The member names and the Unix seconds must match what Parse reads, or the next Load
        // takes the file for damaged.
        list.push_back({{"contract", run.contractNumber}, {"score", run.score}, {"signedAt", run.date.ToUnixSeconds()}});
    }
    return json{{"runs", list}}.dump(2) + "\n";
}

// The outcome has four cases because RecordRun treats them differently: Missing is an ordinary
// empty start, Unavailable forbids a write, and Damaged permits one after a copy. A read failure
// that is neither of the first two counts as Damaged, as does text that Parse refuses. The list is
// filled for Good alone and is empty otherwise.
LocalRanking::Read LocalRanking::Load(std::vector<RecordedRun>& runs, std::string& problem) const {
    runs.clear();
    engine::ReadFailure failure = engine::ReadFailure::None;
    const std::optional<std::string> text = engine::ReadWholeFile(path(), &problem, UINTMAX_MAX, &failure);
    if (!text) {
        if (failure == engine::ReadFailure::Missing) return Read::Missing;
        return failure == engine::ReadFailure::Unavailable ? Read::Unavailable : Read::Damaged;
    }
    auto parsed = Parse(*text, problem);
    if (!parsed) return Read::Damaged;
    runs = std::move(*parsed);
    return Read::Good;
}

std::vector<RecordedRun> LocalRanking::Runs() {
    std::vector<RecordedRun> runs;
    std::string problem;
    // Load leaves the list empty unless the file was good, so the cases differ only in what they
    // log.
    switch (Load(runs, problem)) {
        case Read::Missing:
            Log::Info("Ranking: no runs recorded yet (" + path().string() + " does not exist)");
            break;
        case Read::Unavailable:
        case Read::Damaged:
            Log::Warning("Ranking: " + path().string() + " cannot be read: " + problem + "; showing no runs");
            break;
        case Read::Good:
            break;
    }
    return runs;
}

// Reads the whole list, changes one run in memory and writes the whole list back; true means that
// write succeeded. A Missing file passes both checks below with an empty list, so the first run
// creates the file.
bool LocalRanking::RecordRun(const RecordedRun& run) {
    std::vector<RecordedRun> runs;
    std::string problem;
    const std::filesystem::path file = path();
    const Read read = Load(runs, problem);
    if (read == Read::Unavailable) {
        // The runs there are unknown, not absent: a new list would replace them.
        Log::Warning("Ranking: " + problem + "; the run of contract " + std::to_string(run.contractNumber) +
                     " is not kept");
        return false;
    }
    if (read == Read::Damaged) {
        // Start a new list, but keep what was there for whoever wants to look at it.
        const std::filesystem::path aside = file.parent_path() / kDamagedFileName;
        std::string error;
        // The copy has to precede the write at the end, which replaces the damaged file. If the
        // copy fails, that is logged and the new run is still written.
        const bool kept = engine::CopyFileAtomically(file, aside, &error);
        Log::Warning("Ranking: " + file.string() + " cannot be read: " + problem + "; starting a new list" +
                     (kept ? " (the old file is kept as " + aside.string() + ")" : " (could not keep it: " + error + ")"));
    }
    // A contract whose run was written but whose save was not (a kill between the two) is
    // signed again: the run of that number is replaced, so one contract is one run.
    const auto same = std::find_if(runs.begin(), runs.end(),
                                   [&](const RecordedRun& r) { return r.contractNumber == run.contractNumber; });
    // With contracts 1, 2 and 3 stored, signing 2 again overwrites the second run in place and
    // leaves three; signing 4 appends a fourth.
    if (same != runs.end()) {
        Log::Info("Ranking: contract " + std::to_string(run.contractNumber) + " was recorded before; its run is replaced");
        *same = run;
    } else {
        runs.push_back(run);
    }
    std::string error;
    if (!engine::WriteFileAtomically(file, Format(runs), &error)) {
        Log::Warning("Ranking: cannot write " + file.string() + ": " + error + "; the run of contract " +
                     std::to_string(run.contractNumber) + " is not kept");
        return false;
    }
    return true;
}
