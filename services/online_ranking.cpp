// OnlineRanking: the identity and queue files, and the worker that talks to the service.
#include "services/online_ranking.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/http_request.h"
#include "platform/log.h"
#include "platform/main_thread.h"
#include "platform/request_signing.h"

using engine::Log;
using nlohmann::json;

namespace {

// Signatures carry wall-clock seconds, so this reads the system clock; the retry times use the
// steady clock, which a change of the system's time does not move.
std::int64_t UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Every request path begins with a slash, so trailing ones are cut here: "host//" becomes "host",
// and joining it with "/v1/top" gives one slash. A text of slashes alone ends up empty, which the
// rest of the class takes as no address.
std::string TrimmedUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Accepts lower-case digits only, so an id or secret with "A" to "F" in it counts as damaged.
bool IsHex(const std::string& text, std::size_t length) {
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A request that did not complete has no status worth showing, so its own error text is returned.
// Otherwise the result is like "HTTP 429: slow down", or just "HTTP 429" when the body is not a
// JSON object with a text "message". The parse is told not to throw, since an error body may be
// anything.
std::string ErrorOf(const engine::HttpResponse& r) {
    if (r.outcome != engine::HttpResponse::Outcome::Completed) return r.error;
    const json body = json::parse(r.body, nullptr, false);
    const std::string message = body.is_object() && body.contains("message") && body["message"].is_string()
                                    ? body["message"].get<std::string>()
                                    : std::string();
    return "HTTP " + std::to_string(r.status) + (message.empty() ? "" : ": " + message);
}

// The worker's log lines go through the main thread, as every log line does.
void TellInfo(std::string line) {
    engine::MainThreadQueue::Post([line = std::move(line)] { Log::Info(line); });
}
void TellWarning(std::string line) {
    engine::MainThreadQueue::Post([line = std::move(line)] { Log::Warning(line); });
}

// Reads the "players" list of an answer and keeps its order. An entry without a text id, a
// whole-number score and a whole-number rank is left out while the others are kept; a missing name
// only becomes empty. The body must be a JSON object; FetchBoard checks that before calling.
std::vector<RankedPlayer> PlayersOf(const json& body) {
    std::vector<RankedPlayer> players;
    const auto list = body.find("players");
    if (list == body.end() || !list->is_array()) return players;
    for (const json& p : *list) {
        if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || !p.contains("score") ||
            !p["score"].is_number_integer() || !p.contains("rank") || !p["rank"].is_number_integer()) {
            continue;
        }
        RankedPlayer player;
        player.id = p["id"].get<std::string>();
        player.name = p.contains("name") && p["name"].is_string() ? p["name"].get<std::string>() : std::string();
        player.score = p["score"].get<std::int64_t>();
        player.rank = p["rank"].get<std::int64_t>();
        players.push_back(std::move(player));
    }
    return players;
}

}  // namespace

// These bounds hold for each request by itself: 3 s to connect, 8 s in total, 65536 bytes of
// answer. A board takes two requests, one after the other.
engine::HttpLimits OnlineRanking::DefaultLimits() {
    engine::HttpLimits limits;
    limits.connect = std::chrono::milliseconds(3000);
    limits.total = std::chrono::milliseconds(8000);
    limits.maxBytes = 64 * 1024;
    return limits;
}

// The order of the members matters: dir_ is declared before local_, so it already holds the path
// moved out of dataDir when local_ is built from it. The worker starts last, which lets
// LoadIdentity touch the shared state without the lock.
OnlineRanking::OnlineRanking(std::filesystem::path dataDir, std::string url, engine::HttpLimits limits)
    : dir_(std::move(dataDir)), url_(TrimmedUrl(std::move(url))), limits_(limits), local_(dir_ / LocalRanking::kFileName) {
    LoadIdentity();
    if (url_.empty()) {
        Log::Info("Ranking: no ranking address is set; the leaderboard shows this device's runs");
    } else {
        Log::Info("Ranking: the shared board is at " + url_);
    }
#ifdef STOREYS_SINGLE_THREADED
    Pump();
#else
    worker_ = std::thread([this] { Run(); });
#endif
}

OnlineRanking::~OnlineRanking() {
    {
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up that follows.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cancel_ = true;  // a request under way ends now, not at its time-out
    wake_.notify_all();
    // Does nothing when there is a worker; in a single-threaded build this is the round that
    // writes unsaved changes, and with stopping_ set it sends no request.
    Pump();
    if (worker_.joinable()) worker_.join();
}

// Fills the identity, then the queue. After this id_, secret_ and url_ never change, which is why
// other methods read them without the lock. An empty id_ means there is no player, and then
// nothing is sent.
void OnlineRanking::LoadIdentity() {
    const std::filesystem::path file = dir_ / kFileName;
    std::string problem;
    const auto text = engine::ReadWholeFile(file, &problem, 64 * 1024);
    bool changed = false;
    if (text) {
        const json j = json::parse(*text, nullptr, false);
        // Gives an empty text for a missing or mistyped member and for a file that is not JSON, so
        // all kinds of damage meet in the check of id and secret below.
        auto member = [&](const char* name) {
            return j.is_object() && j.contains(name) && j[name].is_string() ? j[name].get<std::string>() : std::string();
        };
        id_ = member("id");
        secret_ = member("secret");
        name_ = member("name");
        sentName_ = member("sent_name");
        registered_ = j.is_object() && j.contains("registered") && j["registered"].is_boolean() &&
                      j["registered"].get<bool>();
        // An address handed to the constructor wins over the one in the file.
        if (url_.empty()) url_ = TrimmedUrl(member("url"));
        // 16 random bytes make 32 hex digits and 32 bytes make 64. If either text fails, the file
        // is copied aside and the cleared id makes the next block create both anew; a name that
        // could be read is kept.
        if (!IsHex(id_, 32) || !IsHex(secret_, 64)) {
            Log::Warning("Ranking: " + file.string() + " holds no whole player id and secret; a new player is made");
            std::string error;
            engine::CopyFileAtomically(file, dir_ / "ranking.damaged.json", &error);
            id_.clear();
        }
    }
    if (id_.empty()) {
        const auto id = engine::RandomBytes(16);
        const auto secret = engine::RandomBytes(32);
        if (!id || !secret) {
            Log::Warning("Ranking: the system's random source cannot be read; no player for the shared board");
            return;
        }
        id_ = engine::HexText(*id);
        secret_ = engine::HexText(*secret);
        // The service has not seen the new id, so what was noted for the old one must not carry
        // over: the player registers again and the name counts as unsent.
        registered_ = false;
        sentName_.clear();
        changed = true;
    }
    if (name_.empty()) {
        name_ = SuggestedRankingName();
        changed = true;
    }
    const auto queued = engine::ReadWholeFile(dir_ / kQueueFileName, nullptr, 1024 * 1024);
    if (queued) {
        // Damage is handled at two levels: a text that is no object with a "scores" list is
        // skipped with a warning, while a bad entry inside a good list is dropped alone.
        const json q = json::parse(*queued, nullptr, false);
        const auto list = q.is_object() ? q.find("scores") : q.end();
        if (q.is_object() && list != q.end() && list->is_array()) {
            for (const json& e : *list) {
                if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() || !e.contains("level") ||
                    !e["level"].is_number_integer()) {
                    continue;
                }
                const auto level = e["level"].get<std::int64_t>();
                // Checked at 64 bits before narrowing to 32: level 0 and level 2147483648 are both
                // skipped, the latter because the cast could not hold it.
                if (level < 1 || level > std::numeric_limits<std::int32_t>::max()) continue;
                queue_.push_back({e["score"].get<std::int64_t>(), static_cast<std::int32_t>(level)});
            }
        } else {
            Log::Warning("Ranking: " + (dir_ / kQueueFileName).string() + " is damaged; its scores are not sent");
        }
    }
    if (changed) WriteFile(kFileName, IdentityTextLocked());  // the worker has not started yet
}

// The caller holds mutex_, except in the constructor. The text is never empty, and Step relies on
// that to tell a text to write from none.
std::string OnlineRanking::IdentityTextLocked() const {
    return json{{"id", id_}, {"secret", secret_}, {"name", name_}, {"sent_name", sentName_}, {"registered", registered_}}
               .dump(2) +
           "\n";
}

std::string OnlineRanking::QueueTextLocked() const {
    json list = json::array();
    for (const Submission& s : queue_) list.push_back({{"score", s.score}, {"level", s.level}});
    return json{{"scores", list}}.dump() + "\n";
}

// Only the worker (and the constructor, before it starts) writes the two files, so their
// writes keep their order; the text is taken under the lock and written outside it, so the
// main thread never waits for the disk.
void OnlineRanking::WriteFile(const char* name, const std::string& text) const {
    // A failed write is only logged. The state in memory stays, and since each write carries the
    // whole text, the next one makes up for it.
    std::string error;
    if (!engine::WriteFileAtomically(dir_ / name, text, &error)) {
        TellWarning("Ranking: cannot write " + (dir_ / name).string() + ": " + error);
    }
}

// The result tells only whether the local list kept the run; the score is queued either way.
// Setting retryNow_ skips the wait left by an earlier failure, so a new run also sends the older
// scores before it.
bool OnlineRanking::RecordRun(const RecordedRun& run) {
    const bool kept = local_.RecordRun(run);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({run.score, run.contractNumber});
        queueDirty_ = true;
        retryNow_ = true;
    }
    wake_.notify_all();
    Pump();
    return kept;
}

void OnlineRanking::RequestBoard(std::function<void(RankingBoard)> done) {
    // Without an address or a player, `done` runs right here, before this method returns.
    // Otherwise it comes later through the main thread's queue, so callers must cope with both.
    if (url_.empty() || id_.empty()) {
        done(RankingBoard{});
        return;
    }
    {
        // The lock ends with this block because Pump takes the same mutex, which is not recursive.
        std::lock_guard lock(mutex_);
        boardRequests_.push_back(std::move(done));
    }
    wake_.notify_all();
    Pump();
}

std::string OnlineRanking::DisplayName() {
    std::lock_guard lock(mutex_);
    return name_;
}

void OnlineRanking::SetDisplayName(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged name causes no write and no request. A changed one needs no flag for the
        // service: it stays due as long as sentName_ differs from name_.
        if (name == name_) return;
        name_ = name;
        identityDirty_ = true;
        retryNow_ = true;
    }
    wake_.notify_all();
    Pump();
}

std::string OnlineRanking::playerId() const { return id_; }

std::size_t OnlineRanking::QueuedCount() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void OnlineRanking::RetryNow() {
    {
        std::lock_guard lock(mutex_);
        retryNow_ = true;
    }
    wake_.notify_all();
    Pump();
}

// The condition the worker sleeps on; the caller holds mutex_. Unsaved files and board requests
// count at once, even without an address. Scores, registration and a new name count only when
// there is an address and a player, and then only if a retry was asked for or retryAt_ has passed.
bool OnlineRanking::HasWorkLocked() const {
    if (stopping_ || !boardRequests_.empty() || queueDirty_ || identityDirty_) return true;
    if (url_.empty() || id_.empty()) return false;
    const bool pending = !queue_.empty() || !registered_ || sentName_ != name_;
    return pending && (retryNow_ || std::chrono::steady_clock::now() >= retryAt_);
}

bool OnlineRanking::WaitUntilSettled(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Both halves are needed: Step clears the dirty flags before it does the work, so
    // HasWorkLocked alone could be false in the middle of a request.
    return settled_.wait_for(lock, limit, [this] { return !busy_ && !HasWorkLocked(); });
}

// Takes the lock itself, so it must be called without it.
void OnlineRanking::NoteFailure(const std::string& what) {
    std::lock_guard lock(mutex_);
    ++failures_;
    // The wait doubles with each failure in a row: 5, 10, 20, 40, 80, 160 s, then 5 << 6 = 320 is
    // cut to 300. Holding the shift at 6 also keeps it from overflowing after many failures.
    const auto wait = std::chrono::seconds(std::min(300, 5 << std::min(failures_ - 1, 6)));
    retryAt_ = std::chrono::steady_clock::now() + wait;
    TellWarning("Ranking: the service at " + url_ + " cannot be reached (" + what + "); " +
                 std::to_string(queue_.size()) + " score(s) wait in " + kQueueFileName + ", next try in " +
                 std::to_string(wait.count()) + " s");
}

// The worker's loop. It holds the lock except while it sleeps and where Step lets it go, and it
// reports itself idle before each sleep so that WaitUntilSettled can return.
void OnlineRanking::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        busy_ = false;
        settled_.notify_all();
        // Something waits for the service but its time has not come: sleep until retryAt_ at the
        // latest. In the other case no clock can create work, so only a notification wakes the
        // worker. At the first start retryAt_ lies in the past, so the service is tried at once.
        if (!url_.empty() && !id_.empty() && (!queue_.empty() || !registered_ || sentName_ != name_) && !retryNow_) {
            wake_.wait_until(lock, retryAt_, [this] { return HasWorkLocked(); });
        } else {
            wake_.wait(lock, [this] { return HasWorkLocked(); });
        }
        if (!Step(lock)) return;
    }
}

// One round of the work handed over: the files, the boards asked for, the queue. Called and
// left with the lock held; the lock is let go around files and requests. False once stopping.
bool OnlineRanking::Step(std::unique_lock<std::mutex>& lock) {
    busy_ = true;
    // The texts and the cleared flags belong to one hold of the lock. A change made later sets its
    // flag again and is written in the next round.
    const std::string queueText = queueDirty_ ? QueueTextLocked() : std::string();
    const std::string identityText = identityDirty_ ? IdentityTextLocked() : std::string();
    queueDirty_ = identityDirty_ = false;
    if (stopping_) {  // what was handed over last is kept for the next start
        lock.unlock();
        if (!queueText.empty()) WriteFile(kQueueFileName, queueText);
        if (!identityText.empty()) WriteFile(kFileName, identityText);
        lock.lock();
        return false;
    }
    auto requests = std::move(boardRequests_);
    // A moved-from deque may still hold something, so it is emptied explicitly.
    boardRequests_.clear();
    const bool tryService = !url_.empty() && !id_.empty() && (retryNow_ || std::chrono::steady_clock::now() >= retryAt_);
    // Cleared before the requests go out, so a retry asked for while they run leads to another
    // round instead of being lost.
    retryNow_ = false;
    lock.unlock();
    // The files come before the network: a new score is on the disk before the first attempt to
    // send it.
    if (!queueText.empty()) WriteFile(kQueueFileName, queueText);
    if (!identityText.empty()) WriteFile(kFileName, identityText);

    for (auto& done : requests) {
        RankingBoard board = FetchBoard();
        MainThreadPost(std::move(done), std::move(board));
    }
    // The order matters: scores are signed with the key that registration hands over. A failure in
    // either step ends the attempt, and the queue stays as it is.
    if (tryService && EnsureRegistered() && SendName()) {
        for (;;) {
            lock.lock();
            if (queue_.empty() || stopping_) {
                lock.unlock();
                break;
            }
            // Copied, because the lock is let go during the request. Other threads only append to
            // the queue, so the front is still this entry when it is popped below.
            const Submission next = queue_.front();
            lock.unlock();
            const Sent sent = Send(next);
            if (sent == Sent::Later) break;
            lock.lock();
            // Accepted and refused scores both leave the queue, and either answer shows that the
            // service works, so the failure count starts over.
            queue_.pop_front();
            failures_ = 0;
            const std::string text = QueueTextLocked();
            lock.unlock();
            // Written after each score, not once at the end, so a later start does not send again
            // what was already dealt with.
            WriteFile(kQueueFileName, text);
        }
    }
    lock.lock();
    return true;
}

// A build without threads does the work handed over at once, on the caller's thread.
void OnlineRanking::Pump() {
#ifdef STOREYS_SINGLE_THREADED
    // Runs a single round, and only if there is work. No timer runs in this build, so a retry that
    // has come due waits for the next call that pumps.
    std::unique_lock lock(mutex_);
    if (HasWorkLocked()) Step(lock);
    busy_ = false;
#endif
}

void OnlineRanking::MainThreadPost(std::function<void(RankingBoard)> done, RankingBoard board) {
    engine::MainThreadQueue::Post([done = std::move(done), board = std::move(board)]() mutable { done(std::move(board)); });
}

// The signature covers the time, the method, the path without the host, and the body, so `path`
// and `body` must be exactly what is sent. Called without the lock; cancel_ lets the destructor
// end the request early.
engine::HttpResponse OnlineRanking::Post(const std::string& path, const std::string& body, bool sign) {
    engine::HttpRequest request{"POST", url_ + path, {}, body};
    if (sign) {
        const std::int64_t time = UnixSecondsNow();
        request.headers = {{engine::kSignaturePlayerHeader, id_},
                           {engine::kSignatureTimeHeader, std::to_string(time)},
                           {engine::kSignatureHeader,
                            engine::RequestSignature(engine::SigningKeyOfSecret(secret_), time, "POST", path, body)}};
    }
    return engine::SendHttpRequest(request, limits_, &cancel_);
}

bool OnlineRanking::EnsureRegistered() {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (registered_) return true;
        name = name_;
    }
    // Unsigned: this request is what brings the service the key that later requests are signed
    // with. The key is derived from the secret, which itself is not sent.
    const auto answer = Post("/v1/players", json{{"id", id_}, {"key", engine::SigningKeyOfSecret(secret_)}, {"name", name}}.dump(), false);
    // 409: registered before, in a run that ended before it could note it down.
    if (answer.outcome == engine::HttpResponse::Outcome::Completed && (answer.status == 201 || answer.status == 409)) {
        std::unique_lock lock(mutex_);
        registered_ = true;
        // Notes the name that was sent, not name_, which may have changed during the request; the
        // difference then makes SendName send the newer one. After a 409 the name is left alone,
        // as that answer does not confirm it.
        if (answer.status == 201) sentName_ = name;
        const std::string text = IdentityTextLocked();
        lock.unlock();
        WriteFile(kFileName, text);
        TellInfo("Ranking: this player is registered with the shared board as \"" + name + "\"");
        return true;
    }
    NoteFailure("registration: " + ErrorOf(answer));
    return false;
}

// True means the name is no obstacle to sending scores, which includes a refused name. Only no
// answer, a 429 or a status from 500 up counts as a failure to try again later.
bool OnlineRanking::SendName() {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (sentName_ == name_) return true;
        name = name_;
    }
    const auto answer = Post("/v1/players", json{{"name", name}}.dump(), true);
    if (answer.outcome == engine::HttpResponse::Outcome::Completed && answer.status < 500 && answer.status != 429) {
        std::unique_lock lock(mutex_);
        if (answer.status == 200) {
            TellInfo("Ranking: the name on the shared board is now \"" + name + "\"");
        } else {
            TellWarning("Ranking: the service refused the name \"" + name + "\" (" + ErrorOf(answer) + ")");
        }
        sentName_ = name;  // a refused name is not offered again until the player picks another
        const std::string text = IdentityTextLocked();
        lock.unlock();
        WriteFile(kFileName, text);
        return true;
    }
    NoteFailure("name: " + ErrorOf(answer));
    return false;
}

// Sorts the answer into three: no answer, 429 or 500 and above keep the score for later; 200 is
// accepted; any other status is refused, since the same score would be offered again forever and
// block those behind it.
OnlineRanking::Sent OnlineRanking::Send(const Submission& s) {
    const std::string nonce = engine::HexText(engine::RandomBytes(8).value_or(std::string(8, '\0')));
    const auto answer = Post("/v1/scores", json{{"score", s.score}, {"level", s.level}, {"nonce", nonce}}.dump(), true);
    const std::string what = "the score " + std::to_string(s.score) + " of contract " + std::to_string(s.level);
    if (answer.outcome != engine::HttpResponse::Outcome::Completed || answer.status >= 500 || answer.status == 429) {
        NoteFailure(what + ": " + ErrorOf(answer));
        return Sent::Later;
    }
    if (answer.status == 200) {
        TellInfo("Ranking: " + what + " is on the shared board");
        return Sent::Accepted;
    }
    TellWarning("Ranking: the service refused " + what + " (" + ErrorOf(answer) + "); it is dropped");
    return Sent::Refused;
}

// Makes two requests. The first, for the top list, decides whether the board is Ready; if the
// second, for the places around this player, fails, the board is still shown without them.
RankingBoard OnlineRanking::FetchBoard() {
    RankingBoard board;
    board.state = RankingBoard::State::Unreachable;
    const auto top = engine::SendHttpRequest({"GET", url_ + "/v1/top?n=" + std::to_string(kTopCount), {}, ""}, limits_, &cancel_);
    // Parsed only on a 200. Otherwise the body stays a JSON null, which fails the object test
    // below like a broken answer does.
    const json topBody = top.status == 200 ? json::parse(top.body, nullptr, false) : json();
    if (top.outcome != engine::HttpResponse::Outcome::Completed || !topBody.is_object()) {
        NoteFailure("board: " + ErrorOf(top));
        return board;
    }
    board.top = PlayersOf(topBody);
    board.total = topBody.contains("total") && topBody["total"].is_number_integer() ? topBody["total"].get<std::int64_t>() : 0;
    const auto around = engine::SendHttpRequest(
        {"GET", url_ + "/v1/around/" + id_ + "?n=" + std::to_string(kAroundCount), {}, ""}, limits_, &cancel_);
    const json aroundBody = around.status == 200 ? json::parse(around.body, nullptr, false) : json();
    if (aroundBody.is_object()) {
        board.around = PlayersOf(aroundBody);
        // The single "player" object is wrapped in a list so that PlayersOf applies its checks to
        // it too. When it is missing, a null takes its place and is skipped, leaving board.own
        // unset.
        const auto own = PlayersOf(json{{"players", json::array({aroundBody.value("player", json())})}});
        if (!own.empty()) board.own = own.front();
    }
    board.state = RankingBoard::State::Ready;
    std::lock_guard lock(mutex_);
    // The tryService flag of the current round is already fixed, so this takes effect in the next
    // one: with scores waiting, the worker then tries at once instead of sitting out a wait of up
    // to 300 s.
    if (failures_ > 0) retryAt_ = std::chrono::steady_clock::now();  // it answers again: send what waits
    return board;
}
