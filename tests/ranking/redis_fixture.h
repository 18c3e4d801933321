// A Redis server of the test's own: redis-server started on a free loopback port in a
// temporary folder, with a password and append-only persistence (fsync on every write), and
// stopped by itself: at destruction, and by the kernel when the test process dies (a crash or
// ctest's time-out), since the child asks for SIGKILL on its parent's death.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

class RedisFixture {
public:
    static constexpr const char* kPassword = "test-password-of-this-run";

    RedisFixture();
    ~RedisFixture();
    RedisFixture(const RedisFixture&) = delete;
    RedisFixture& operator=(const RedisFixture&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& folder() const { return folder_; }
    // SIGKILL, as a crash or a power cut would: only what is in the append-only file stays.
    void Kill();
    // Starts again on the same port and folder, reading the append-only file.
    void Start();
    bool started() const { return pid_ > 0; }

private:
    bool WaitUntilAnswering(std::chrono::milliseconds limit);

    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A loopback port nobody listens on at the moment of the call.
int FreeLoopbackPort();
// A new private temporary folder.
std::filesystem::path MakeTempFolder(const char* what);
// Runs `program` with `args` as a child that dies with the test; its pid.
pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& log);
// SIGKILL and reap.
void KillChild(pid_t& pid);
// SIGTERM, reap within a second, else SIGKILL.
void StopChild(pid_t& pid);
