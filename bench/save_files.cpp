// The player save on disk: the game's store (encoded on the caller's thread, written with
// its backup on the store's thread) beside a by-hand atomic write of the same bytes (write a
// temporary, fsync, rename, fsync the folder), taken in turn in the same loop so a busy disk
// or machine charges both alike. Counters: the store's wall time until the file is on disk,
// its share on the caller's thread (encode and hand over), the same replacement with backup
// made on the caller's thread (the file system's part without the hand-over), the hand
// write's wall time and the ratio of the store's wall to it (medians of the rounds).
//
// The folder is made under $TMPDIR (or /tmp): run it where the saves would live (a real
// disk, not a tmpfs, where fsync costs nothing).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/binary_serializer.h"
#include "persistence/record_files.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "tests/persistence/sample_record.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// What a careful program does by hand to replace a file.
void HandAtomicWrite(const fs::path& dir, const std::string& bytes) {
    const fs::path temp = dir / "hand.tmp", target = dir / "hand";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
        std::abort();
    }
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) std::abort();
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dirFd);
    ::close(dirFd);
}

void BM_SaveBesideHandAtomicWrite(benchmark::State& state) {
    std::string pattern = (fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "storeys-save-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path dir = pattern;
    const fs::path before = engine::Paths::DataDirectory();
    engine::Paths::SetDataDirectory(dir);
    const auto record = sample::Player(static_cast<int>(state.range(0)));
    const std::string bytes = BinarySerializer::Bytes(*record);
    std::vector<double> storeWall, storeCaller, hand, replace;
    {
        save::PlayerFileStore store;
        store.Save(*record);  // the backup has something to keep from the first round on
        store.Finish();
        HandAtomicWrite(dir, bytes);
        for (auto _ : state) {
            const auto start = Clock::now();
            store.Save(*record);
            const auto handedOver = Clock::now();
            store.Finish();
            const auto written = Clock::now();
            HandAtomicWrite(dir, bytes);
            const auto handDone = Clock::now();
            engine::ReplaceKeepingBackup(dir / "direct", dir / "direct.backup", bytes);
            const auto replaced = Clock::now();
            storeCaller.push_back(Micros(handedOver - start));
            storeWall.push_back(Micros(written - start));
            hand.push_back(Micros(handDone - written));
            replace.push_back(Micros(replaced - handDone));
        }
    }
    engine::Paths::SetDataDirectory(before);
    fs::remove_all(dir);
    const double wall = Median(storeWall), byHand = Median(hand);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["store_wall_us"] = wall;
    state.counters["store_caller_us"] = Median(storeCaller);
    state.counters["caller_max_us"] = *std::max_element(storeCaller.begin(), storeCaller.end());
    state.counters["hand_wall_us"] = byHand;
    state.counters["replace_wall_us"] = Median(replace);
    state.counters["wall_ratio"] = byHand > 0 ? wall / byHand : 0;
}
BENCHMARK(BM_SaveBesideHandAtomicWrite)->Arg(10)->Arg(100)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
