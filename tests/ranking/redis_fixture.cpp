// RedisFixture and the child-process helpers of the ranking tests.
#include "tests/ranking/redis_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "apps/storeys-ranking/redis_link.h"

// Ends, starts and watches child processes, and builds on them a redis-server that a test can kill
// and bring back. The constructor picks a port and Start launches the server, then waits for a
// PING to be answered; pid_ carries the outcome, positive while a child is held and -1 once it is
// reaped. Start overwrites pid_, so an earlier child has to be ended first, as Kill does. port_
// and folder_ outlive the child, so a restarted server finds its append-only data.
int FreeLoopbackPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, so bind lets the kernel choose a free one and getsockname reads the
    // choice back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

std::filesystem::path MakeTempFolder(const char* what) {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string of our
    // own.
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("storeys-") + what + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

pid_t StartChild(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& log) {
    // Taken before the fork, so that the child can tell whether it has been handed to another
    // parent meanwhile.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the request took
    // Appending keeps the output of earlier runs when a server is started again with the same log.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
}

void KillChild(pid_t& pid) {
    // kill reads 0 and -1 as whole groups of processes, so an ended child's pid must not get that
    // far.
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

void StopChild(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    KillChild(pid);
}

RedisFixture::RedisFixture() : folder_(MakeTempFolder("redis")) {
    for (int attempt = 0; attempt < 3 && !started(); ++attempt) {
        port_ = FreeLoopbackPort();
        Start();
    }
}

RedisFixture::~RedisFixture() {
    StopChild(pid_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void RedisFixture::Kill() { KillChild(pid_); }

void RedisFixture::Start() {
    pid_ = StartChild("redis-server",
                      {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir", folder_.string(),
                       "--requirepass", kPassword, "--appendonly", "yes", "--appendfsync", "always", "--save", "",
                       "--daemonize", "no", "--protected-mode", "yes"},
                      folder_ / "redis.log");
    // A server that never answered is ended here, which leaves started() false for the
    // constructor's next attempt.
    if (!WaitUntilAnswering(std::chrono::seconds(10))) KillChild(pid_);
}

bool RedisFixture::WaitUntilAnswering(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it exited (the port was taken)
            pid_ = -1;
            return false;
        }
        ranking::RedisLink link({"127.0.0.1", port_, kPassword, std::chrono::milliseconds(200)});
        auto reply = link.Command({"PING"});
        if (reply && reply->text == "PONG") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
