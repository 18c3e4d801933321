// RedisLink on hiredis's blocking API, and the pool.
#include "apps/storeys-ranking/redis_link.h"

#include <hiredis/hiredis.h>

#include <arpa/inet.h>

namespace ranking {
namespace {

// Runs Redis commands over one blocking hiredis connection and hands the replies back as plain
// values that outlive hiredis's own buffers. Eval and Command both end in Pipeline, which connects
// on first use, queues the whole batch and then reads one reply per command, in order. A broken
// connection drops the context and gives nullopt, and the null context makes the next call connect
// again; a refusal by Redis comes back as an Error reply instead. The pool guards its idle list
// with a mutex, but a link has no lock of its own, so one thread at a time may use it.
RedisReply Flatten(const redisReply* r) {
    RedisReply out;
    switch (r->type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisReply::Kind::Text;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisReply::Kind::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.kind = RedisReply::Kind::Integer;
            out.integer = r->integer;
            out.text = std::to_string(r->integer);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisReply::Kind::Array;
            for (std::size_t i = 0; i < r->elements; ++i) out.elements.push_back(Flatten(r->element[i]));
            break;
        default:
            out.kind = RedisReply::Kind::Nil;
            break;
    }
    return out;
}

// Explicit lengths let an argument hold spaces or zero bytes. The pointers into `command` need to
// live only for this call, because hiredis formats the command into its own output buffer.
void AppendArgv(redisContext* c, const std::vector<std::string>& command) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : command) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

}  // namespace

RedisLink::RedisLink(RedisAddress address) : address_(std::move(address)) {}
RedisLink::~RedisLink() { Drop(); }

// A second call does nothing, so the destructor can follow a Drop made after a failure.
void RedisLink::Drop() {
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
}

bool RedisLink::Connect() {
    const auto ms = address_.timeout.count();
    // timeval wants whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
    const timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout);
    // hiredis can return a context that carries an error, so both cases count as failure. The
    // message is copied before Drop frees the context that holds it.
    if (context_ == nullptr || context_->err != 0) {
        error_ = context_ != nullptr ? context_->errstr : "cannot allocate a Redis connection";
        Drop();
        return false;
    }
    // The timeout given above covers connecting alone; this one bounds the later reads and writes,
    // AUTH included.
    redisSetTimeout(context_, timeout);
    if (!address_.password.empty()) {
        auto* reply = static_cast<redisReply*>(redisCommand(context_, "AUTH %b", address_.password.data(),
                                                            address_.password.size()));
        const bool ok = reply != nullptr && reply->type != REDIS_REPLY_ERROR;
        // Built before the reply is freed and before Drop, since hiredis owns both texts. Success
        // clears the message of an earlier attempt.
        error_ = reply == nullptr ? std::string(context_->errstr)
                                  : ok ? std::string() : "Redis refused the password: " + std::string(reply->str, reply->len);
        if (reply != nullptr) freeReplyObject(reply);
        if (!ok) {
            Drop();
            return false;
        }
    }
    return true;
}

std::optional<std::vector<RedisReply>> RedisLink::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    if (context_ == nullptr && !Connect()) return std::nullopt;
    for (const auto& command : commands) AppendArgv(context_, command);
    std::vector<RedisReply> replies;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        // A break midway throws away the replies already read, though Redis may have carried out
        // some or all of the commands.
        if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
            error_ = context_->errstr[0] != '\0' ? context_->errstr : "the Redis connection ended";
            Drop();
            return std::nullopt;
        }
        replies.push_back(Flatten(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    return replies;
}

std::optional<RedisReply> RedisLink::Command(const std::vector<std::string>& command) {
    auto replies = Pipeline({command});
    if (!replies) return std::nullopt;
    return std::move(replies->front());
}

std::string RedisScript::sha() const {
    std::lock_guard lock(mutex_);
    return sha_;
}

void RedisScript::setSha(std::string sha) const {
    std::lock_guard lock(mutex_);
    sha_ = std::move(sha);
}

std::optional<RedisReply> RedisLink::Eval(const RedisScript& script, const std::vector<std::string>& keys,
                                          const std::vector<std::string>& args) {
    // The second pass is for a cached SHA that Redis no longer knows: the first pass clears it,
    // the second loads the script and calls it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string sha = script.sha();
        if (sha.empty()) {
            auto loaded = Command({"SCRIPT", "LOAD", script.body()});
            if (!loaded) return std::nullopt;
            if (loaded->isError()) return loaded;
            sha = loaded->text;
            script.setSha(sha);
        }
        std::vector<std::string> command{"EVALSHA", sha, std::to_string(keys.size())};
        command.insert(command.end(), keys.begin(), keys.end());
        command.insert(command.end(), args.begin(), args.end());
        auto reply = Command(command);
        // Everything but a NOSCRIPT error is final, errors raised by the script included. NOSCRIPT
        // means the script did not run, so the retry cannot apply its changes twice.
        if (!reply || !reply->isError() || reply->text.rfind("NOSCRIPT", 0) != 0) return reply;
        script.setSha("");  // Redis restarted without it: load it again
    }
    error_ = "Redis keeps forgetting a script";
    return std::nullopt;
}

// Does not wait for a link: with none idle it makes a new one, which connects at its first
// command. The size limits the links kept idle, not those in use.
RedisPool::Lease RedisPool::Borrow() {
    std::unique_ptr<RedisLink> link;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            link = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!link) link = std::make_unique<RedisLink>(address_);
    return Lease(*this, std::move(link));
}

void RedisPool::Return(std::unique_ptr<RedisLink> link) {
    std::lock_guard lock(mutex_);
    if (idle_.size() < size_) idle_.push_back(std::move(link));
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

}  // namespace ranking
