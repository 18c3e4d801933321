// storeys-ranking: the ranking service's program. Reads its settings from the command line,
// the Redis password from a file or the environment, and serves until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/storeys-ranking/ranking_service.h"

namespace {

const char* kUsage =
    "usage: storeys-ranking [options]\n"
    "  --redis HOST:PORT             Redis, on this machine only (default 127.0.0.1:6379)\n"
    "  --redis-password-file FILE    the Redis password, first line of FILE\n"
    "                                (or set STOREYS_RANKING_REDIS_PASSWORD); required\n"
    "  --listen HOST:PORT            where to serve HTTP (default 127.0.0.1:8090)\n"
    "  --threads N                   request threads (default 32)\n"
    "  --requests-per-address N      requests a minute from one address (default 1200)\n"
    "  --writes-per-player N         signed requests a minute from one player (default 30)\n"
    "  --help                        this text\n";

// Splits at the last colon, so an IPv6 host in brackets keeps its own: "[::1]:6379" gives host
// "::1" and port 6379. host may already be changed when the result is false.
bool SplitHostPort(const std::string& text, std::string& host, int& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep stoi from overflowing; 99999 still gets through here and fails the
    // range check below.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    return port > 0 && port < 65536;
}

// Takes digits only, so a sign or a space is refused. Nine digits at most keep stoll from
// throwing, and 0 is refused by the last line.
bool PositiveNumber(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(text);
    return out > 0;
}

// Gives nullopt for a file that cannot be opened or is empty. A blank first line gives an empty
// text instead, which main refuses later as a missing password.
std::optional<std::string> FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    // getline leaves the carriage return of a CRLF line ending, which would otherwise become part
    // of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Returns the exit status 2, so that main can report and leave in one statement.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "storeys-ranking: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ranking::ServiceSettings settings;
    std::string passwordFile;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Each option but help takes a value, so a last argument standing alone is refused before
        // its name is looked at.
        if (i + 1 >= args.size()) return Refuse(a + " needs a value (or is not an option)\n" + kUsage);
        const std::string& v = args[++i];
        std::int64_t n = 0;
        if (a == "--redis") {
            if (!SplitHostPort(v, settings.redis.host, settings.redis.port)) return Refuse("--redis: '" + v + "' is not HOST:PORT");
        } else if (a == "--listen") {
            if (!SplitHostPort(v, settings.listenHost, settings.listenPort)) return Refuse("--listen: '" + v + "' is not HOST:PORT");
        } else if (a == "--redis-password-file") {
            passwordFile = v;
        } else if (a == "--threads" && PositiveNumber(v, n) && n <= 1024) {
            settings.threads = static_cast<int>(n);
        } else if (a == "--requests-per-address" && PositiveNumber(v, n)) {
            settings.requestsPerAddressPerMinute = n;
        } else if (a == "--writes-per-player" && PositiveNumber(v, n)) {
            settings.writesPerPlayerPerMinute = n;
        } else {
            // Bad numbers end here too, because the branches above test the value along with the
            // name: "--threads 2000" fails n <= 1024 and matches no other branch.
            return Refuse("bad option or value: " + a + " " + v + "\n" + kUsage);
        }
    }
    if (!ranking::IsLoopbackHost(settings.redis.host)) {
        return Refuse("--redis: Redis must be on this machine (127.0.0.1, ::1 or localhost), not " + settings.redis.host);
    }
    // The file wins over the environment variable, which is not looked at when a file is named.
    if (!passwordFile.empty()) {
        const auto line = FirstLine(passwordFile);
        if (!line) return Refuse("cannot read the Redis password from " + passwordFile);
        settings.redis.password = *line;
    } else if (const char* env = std::getenv("STOREYS_RANKING_REDIS_PASSWORD")) {
        settings.redis.password = env;
    }
    if (settings.redis.password.empty()) {
        return Refuse("no Redis password: give --redis-password-file or STOREYS_RANKING_REDIS_PASSWORD "
                      "(and set the same as requirepass in redis.conf)");
    }

    // The signals go to a thread of their own, which stops the server from outside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before any thread is started: new threads inherit the mask, and a thread without
    // it could take the signal and end the process at once. A blocked signal stays pending until
    // sigwait collects it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection that the other side has closed then returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    ranking::RankingService service(settings);
    // Binding comes before the watcher starts, so the return below leaves no running thread
    // behind; destroying a joinable std::thread would terminate the program.
    const int port = service.Bind();
    if (port < 0) return Refuse("cannot listen on " + settings.listenHost + ":" + std::to_string(settings.listenPort));
    std::fprintf(stderr, "storeys-ranking: serving on %s:%d, Redis at %s:%d\n", settings.listenHost.c_str(), port,
                 settings.redis.host.c_str(), settings.redis.port);
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.Stop();
    });
    // Blocks while serving; the watcher's Stop is what ends it in the normal case.
    const bool served = service.Serve();
    // The watcher uses service and stopSignals by reference, so it must be joined before main
    // returns and destroys them.
    if (watcher.joinable()) {
        pthread_kill(watcher.native_handle(), SIGTERM);  // wakes the watcher when serving failed
        watcher.join();
    }
    std::fprintf(stderr, "storeys-ranking: stopped\n");
    // 1 means that serving failed; bad settings and a failed Bind have already left with 2.
    return served ? 0 : 1;
}
