// A tiny HTTP server on 127.0.0.1 for the tests of the remote fetch: one canned reply (or
// none at all), an ephemeral port, a bounded number of connections and a bounded life. It
// stops by itself after kMaxConnections connections or kLifetime, and at destruction.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body{};
        std::string headers{};    // extra header lines, each ending in "\r\n"
        bool neverAnswer = false; // read the request, then say nothing until stopped
        bool held = false;        // answer only once Release() is called
    };
    static constexpr int kMaxConnections = 16;
    static constexpr std::chrono::seconds kLifetime{20};

    explicit LocalHttpServer(Reply reply) : reply_(std::move(reply)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Stops serving and closes the port: later connections are refused.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }
    int port() const { return port_; }
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }
    // Lets a held reply go.
    void Release() { released_ = true; }
    void SetReply(Reply reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }

private:
    bool WaitReadable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }

    void Serve() {
        const auto end = std::chrono::steady_clock::now() + kLifetime;
        int served = 0;
        while (!stop_ && served < kMaxConnections && std::chrono::steady_clock::now() < end) {
            if (!WaitReadable(listen_, 50)) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++served;
            Answer(fd, end);
            ::close(fd);
        }
    }

    void Answer(int fd, std::chrono::steady_clock::time_point end) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!WaitReadable(fd, 2000)) return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        ++requests_;
        Reply reply;
        {
            std::lock_guard lock(mutex_);
            reply = reply_;
        }
        if (reply.neverAnswer) {
            // Until stopped, or until the client gives up and closes its end.
            while (!stop_ && std::chrono::steady_clock::now() < end) {
                if (WaitReadable(fd, 50) && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
            }
            return;
        }
        while (reply.held && !released_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\n" +
                           "Content-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
                           "\r\nConnection: close\r\n" + reply.headers + "\r\n";
        SendAll(fd, head) && SendAll(fd, reply.body);
    }

    static bool SendAll(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    std::mutex mutex_;
    Reply reply_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};
