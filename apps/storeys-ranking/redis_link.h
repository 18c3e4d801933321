// A connection to Redis over hiredis: connect with a password, send commands as argument lists
// (one at a time or pipelined), and a small pool of them for the service's request threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace ranking {

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string password;  // sent with AUTH on every new connection; empty sends none
    std::chrono::milliseconds timeout{2000};
};

// One reply, flattened: a status or bulk text, an integer, nil, an error, or an array.
struct RedisReply {
    enum class Kind { Text, Integer, Nil, Error, Array };
    Kind kind = Kind::Nil;
    std::string text;
    long long integer = 0;
    std::vector<RedisReply> elements;

    bool isError() const { return kind == Kind::Error; }
};

// A Lua script that Redis keeps by its SHA-1: loaded once, then called by EVALSHA, and loaded
// again when Redis forgot it (a restart).
class RedisScript {
public:
    explicit RedisScript(std::string body) : body_(std::move(body)) {}
    const std::string& body() const { return body_; }
    std::string sha() const;
    void setSha(std::string sha) const;

private:
    std::string body_;
    mutable std::mutex mutex_;
    mutable std::string sha_;
};

class RedisLink {
public:
    explicit RedisLink(RedisAddress address);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Runs the commands in one round trip; nullopt (with `error()` saying why) when the
    // connection failed, in which case the link reconnects at the next call. A command that
    // Redis refused is an Error reply in the list, not a failure.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<std::vector<std::string>>& commands);
    std::optional<RedisReply> Command(const std::vector<std::string>& command);
    // Runs `script` with its keys and arguments (EVALSHA, loading it when needed).
    std::optional<RedisReply> Eval(const RedisScript& script, const std::vector<std::string>& keys,
                                   const std::vector<std::string>& args);
    const std::string& error() const { return error_; }

private:
    bool Connect();
    void Drop();

    RedisAddress address_;
    redisContext* context_ = nullptr;
    std::string error_;
};

// Links handed out one per request and taken back after it; at most `size` stay open.
class RedisPool {
public:
    RedisPool(RedisAddress address, std::size_t size) : address_(std::move(address)), size_(size) {}

    class Lease {
    public:
        Lease(RedisPool& pool, std::unique_ptr<RedisLink> link) : pool_(pool), link_(std::move(link)) {}
        ~Lease() { pool_.Return(std::move(link_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisLink* operator->() { return link_.get(); }

    private:
        RedisPool& pool_;
        std::unique_ptr<RedisLink> link_;
    };
    Lease Borrow();

private:
    void Return(std::unique_ptr<RedisLink> link);

    RedisAddress address_;
    std::size_t size_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisLink>> idle_;
};

// True for an address that stays on this machine: localhost, 127.0.0.0/8 or ::1.
bool IsLoopbackHost(const std::string& host);

}  // namespace ranking
