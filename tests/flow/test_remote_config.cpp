// The remote "Banner" value end to end: the game's start-up fetches it from a canned server
// on 127.0.0.1, activates it and applies it ten seconds of game time after the scene starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "flow/main_ui.h"
#include "platform/file_io.h"
#include "services/orvin_ads_manager.h"
#include "services/remote_config.h"
#include "tests/flow/game_run.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace std::chrono_literals;

// Each test pairs a local server with a RemoteRun pointed at its address, steps frames until the
// log shows that the fetch has ended, then steps past the ten-second mark and reads the banner
// flag. Frames carry the game time they are given, while the fetch takes real time, so the tests
// can put either one first. Where a value has to outlive a run, several runs share a data
// directory, each in its own scope so that one is gone before the next starts.
constexpr engine::HttpLimits kShort{.connect = 500ms, .total = 1500ms};

// A main scene fetching from `url` (empty: no address at all).
struct RemoteRun : GameRun {
    // The base is built first, so the address and the limits are set after GameRun's constructor
    // and before any frame the test steps.
    explicit RemoteRun(const std::string& url, engine::Harness::Options options = {}) : GameRun(options) {
        RemoteConfig::SetUrl(url);
        RemoteConfig::SetLimits(kShort);
    }
    // Steps short frames until the fetch's completion has been logged (at most 3 s of real
    // time), so the game time spent stays well under the banner's ten seconds.
    void StepUntilFetched() {
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (std::chrono::steady_clock::now() < end && !Fetched()) {
            // Each pass sleeps at least 2 ms, so 3 s allow about 1500 frames, and 1500 / 600 is
            // 2.5 s of game time at the most.
            h.Step(1, 1.0f / 600);
            std::this_thread::sleep_for(2ms);
        }
        // A fatal assertion leaves just this function; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(Fetched()) << "the fetch did not end";
    }
    bool Fetched() {
        // Any one of these lines counts as the end, good or bad, so a test must still check which
        // of them was logged. The whole log is searched, not just what came since the last call.
        for (const char* word : {"Remote data loaded and ready", "Fetch failed", "Fetch throttled until",
                                 "Latest Fetch call still pending"}) {
            if (h.log().Contains(word)) return true;
        }
        return false;
    }
    // A missing manager reads as false, the same as a banner that is off.
    bool banner() const { return OrvinADSManager::instance && OrvinADSManager::instance->banner; }
    float bar() const { return MainUI::instance->bottomPanel->WorldRect().h; }
};

}  // namespace

TEST(RemoteConfig, ABannerFetchedWithinTenSecondsShowsInTheSameRunAndIsKept) {
    LocalHttpServer server({.body = R"({"Banner": true})"});
    RemoteRun run(server.Url());
    run.StepUntilFetched();
    EXPECT_TRUE(run.h.log().Contains("Fetching data..."));
    EXPECT_TRUE(run.h.log().Contains("Remote config ready"));
    EXPECT_TRUE(RemoteConfig::AnalyticsCollectionEnabled());
    // The value is already active here, but the task that applies it has not come due.
    EXPECT_FALSE(run.banner());
    run.h.StepSeconds(10.5f);
    EXPECT_TRUE(run.banner());
    EXPECT_FLOAT_EQ(run.bar(), OrvinADSManager::kBottomPanelWithBanner);
    EXPECT_TRUE(run.h.log().Contains("<b><color=red>True</color></b>"));
    const auto file = engine::ReadWholeFile(run.h.dataDir() / RemoteConfig::kFileName);
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("\"Banner\": true"), std::string::npos) << *file;
}

TEST(RemoteConfig, WithoutNetworkTheBannerReadsFalseAndTheFailureIsLogged) {
    std::string closed;
    {
        // The address is copied out before the scope ends, which leaves a URL whose server is
        // gone.
        LocalHttpServer gone({});
        closed = gone.Url();
    }
    // An address nobody answers and no address at all must end in the same log lines and the same
    // layout.
    for (const std::string& url : {closed, std::string()}) {
        RemoteRun run(url);
        run.StepUntilFetched();
        EXPECT_TRUE(run.h.log().Contains("Fetch encountered an error.")) << url;
        EXPECT_TRUE(run.h.log().Contains("Fetch failed for unknown reason")) << url;
        run.h.StepSeconds(10.5f);
        EXPECT_FALSE(run.banner());
        EXPECT_TRUE(run.h.log().Contains("<b><color=red>False</color></b>"));
        EXPECT_FLOAT_EQ(run.bar(), OrvinADSManager::kBottomPanelWithoutBanner);
    }
}

TEST(RemoteConfig, FailedFetchesKeepTheValuesActivatedEarlier) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("remote-config-kept-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        LocalHttpServer server({.body = R"({"Banner": true})"});
        // This run ends before its banner task is due. The runs below get no usable document, so a
        // true banner there comes from what this one stored.
        RemoteRun first(server.Url(), {.dataDir = dir});
        first.StepUntilFetched();
    }
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        const char* logged;
    };
    // The throttled reply has to stay last: its 3600 s wait is kept in the shared directory and
    // would stop the fetch of any case placed after it.
    const Case cases[] = {
        {"malformed", {.body = "{\"Banner\": tru"}, "is not a JSON object"},
        {"not an object", {.body = "[true]"}, "is not a JSON object"},
        {"server error", {.status = 500, .body = "{}"}, "answered HTTP 500"},
        {"throttled", {.status = 429, .headers = "Retry-After: 3600\r\n"}, "Fetch throttled until "},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.reply);
        RemoteRun run(server.Url(), {.dataDir = dir});
        run.StepUntilFetched();
        EXPECT_TRUE(run.h.log().Contains(c.logged)) << c.name;
        EXPECT_FALSE(run.h.log().Contains("Remote data loaded")) << c.name;
        run.h.StepSeconds(10.5f);
        EXPECT_TRUE(run.banner()) << c.name;
    }
    // The throttle holds across a start: the next start sends nothing and says until when.
    {
        // The reply says false and the request count is checked, so a fetch that went out in spite
        // of the throttle would show.
        LocalHttpServer server({.body = R"({"Banner": false})"});
        RemoteRun again(server.Url(), {.dataDir = dir});
        again.StepUntilFetched();
        EXPECT_TRUE(again.h.log().Contains("Fetch throttled until "));
        EXPECT_EQ(server.requests(), 0);
    }
    std::filesystem::remove_all(dir);  // once the run's last saves are written
}

TEST(RemoteConfig, AValueFetchedAfterTheBannerTaskWaitsForTheNextStart) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("remote-config-late-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        LocalHttpServer slow({.body = R"({"Banner": true})", .held = true});
        RemoteRun first(slow.Url(), {.dataDir = dir});
        // This must follow the constructor, which sets kShort. Under its 1500 ms total the held
        // request could time out while the frames below are stepped.
        RemoteConfig::SetLimits({.connect = 500ms, .total = 8000ms});  // the hold is ours, not the network's
        first.h.StepSeconds(10.5f);
        EXPECT_FALSE(first.banner());
        slow.Release();
        first.StepUntilFetched();
        EXPECT_TRUE(first.h.log().Contains("Remote data loaded and ready"));
        EXPECT_TRUE(RemoteConfig::GetBool("Banner"));
        EXPECT_FALSE(first.banner());
    }
    {
        // With no address nothing new can arrive, so the banner seen here is the value stored by
        // the first run.
        RemoteRun second("", {.dataDir = dir});
        second.h.StepSeconds(10.5f);
        EXPECT_TRUE(second.banner());
    }
    std::filesystem::remove_all(dir);
}
