// Analytics events as they land in the analytics file, the file's failures, and the
// design-event SDK's start-up component across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/harness.h"
#include "platform/main_thread.h"
#include "platform/object.h"
#include "services/analytics.h"
#include "tests/services/analytics_lines.h"

using namespace engine;

TEST(AnalyticsEvents, EachEventIsOneJsonLineWithTimeNameAndParameters) {
    Harness h;
    CindralInit::RegisterEvent("LoadGame", "Value", 1);
    DesignEventSdk::NewDesignEvent("LoadGame");
    // 61.25 seconds after 12:00:00.000 is 12:01:01.250, the time expected on the third line. The
    // quarter second shows that milliseconds are kept.
    h.AdvanceClock(61.25);
    CindralInit::RegisterEvent("UncoveredFloor", "FloorIndex", 0);
    DesignEventSdk::NewDesignEvent("UncoveredFloor_0");
    AnalyticsService::LogEvent("Rewarded_Video_Started", {AnalyticsParameter("booster_type", "x2")});
    AnalyticsService::LogEvent("Show_rewarded");
    // This is the lowest 32-bit integer. It is written as a subtraction because 2147483648 does
    // not fit an int, so negating it would not be an int either.
    AnalyticsService::LogEvent("Tutorial", {AnalyticsParameter("Step_Number", std::int64_t{-2147483647 - 1})});
    AnalyticsService::LogEvent("Bad\xff" "Name");  // not UTF-8: written, not thrown

    AnalyticsFile::Flush();
    const auto bytes = ReadWholeFile(h.dataDir() / "analytics.jsonl");
    ASSERT_TRUE(bytes);
    // The first line is compared as raw text, which fixes the order of the keys and the spacing.
    // The later checks compare parsed JSON, where key order plays no part.
    EXPECT_EQ(bytes->substr(0, bytes->find('\n')),
              R"({"time":"2025-01-01T12:00:00.000Z","name":"LoadGame","parameters":{"Value":1}})");

    const auto lines = ReadAnalyticsLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"time":"2025-01-01T12:00:00.000Z","design":"LoadGame"})"));
    EXPECT_EQ(lines[2]["time"], "2025-01-01T12:01:01.250Z");
    EXPECT_EQ(lines[2]["parameters"], nlohmann::json::parse(R"({"FloorIndex":0})"));
    EXPECT_EQ(lines[3]["design"], "UncoveredFloor_0");
    EXPECT_EQ(lines[4]["parameters"], nlohmann::json::parse(R"({"booster_type":"x2"})"));
    EXPECT_EQ(lines[5]["name"], "Show_rewarded");
    // An event logged without parameters still carries the key, with an empty object.
    EXPECT_EQ(lines[5]["parameters"], nlohmann::json::object());
    EXPECT_EQ(lines[6]["parameters"]["Step_Number"], -2147483648LL);
    // The three bytes are U+FFFD, the replacement character, in UTF-8. The one bad byte turns into
    // it and the rest of the name is kept.
    EXPECT_EQ(lines[7]["name"], "Bad\xEF\xBF\xBDName");
}

TEST(AnalyticsEvents, AnUnwritableFileLosesEventsWithOneWarningAndRecovers) {
    Harness h;
    const auto file = h.dataDir() / "analytics.jsonl";
    std::filesystem::create_directory(file);  // a directory where the file should be

    CindralInit::RegisterEvent("LoadGame", "Value", 1);
    // A flush after each event makes two separate failed writes, so the single warning below is
    // not just the result of one batch.
    AnalyticsFile::Flush();
    CindralInit::RegisterEvent("LoadGame", "Value", 2);
    AnalyticsFile::Flush();
    // The queue is drained before the log is read, so that a warning handed over to the main
    // thread is counted too.
    MainThreadQueue::Drain();
    const auto warnings = std::count_if(h.log().lines().begin(), h.log().lines().end(), [&](const LogLine& l) {
        // A find result of 0 means the text starts with this message, so whatever follows the path
        // is left open.
        return l.level == LogLevel::Warning && l.text.find("analytics: cannot append to " + file.string()) == 0;
    });
    EXPECT_EQ(warnings, 1);

    std::filesystem::remove(file);
    CindralInit::RegisterEvent("LoadGame", "Value", 3);
    const auto lines = ReadAnalyticsLines();
    // The events with values 1 and 2 are lost for good: they are not held back and written once
    // the path is free.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["Value"], 3);
}

namespace {

int InitialisationCount(const LogCapture& log) {
    return static_cast<int>(std::count_if(log.lines().begin(), log.lines().end(), [](const LogLine& l) {
        return l.text == "Design events: initialised";
    }));
}

void BuildSceneWithTally(const char* name) {
    Object::Create(name)->AddComponent<InitTally>();
}

}  // namespace

TEST(InitTally, FirstCopySurvivesLaterCopiesRemoveThemselvesAndTheSdkStartsOnce) {
    Harness h;
    // The flag is static and outlives a harness, so an earlier test in the same process could have
    // left it set.
    InitTally::isInitialized = false;
    h.engine().RegisterScene("loading", [] { BuildSceneWithTally("LoadingTally"); });
    h.engine().RegisterScene("main", [] { BuildSceneWithTally("MainTally"); });

    h.engine().LoadScene("loading");
    h.Step();
    InitTally* first = InitTally::_instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(InitTally::isInitialized);

    for (int load = 0; load < 2; ++load) {
        h.engine().LoadScene("main");
        // Two frames give the new copy time to start, find the first one and have its own removal
        // carried out.
        h.Step(2);
        EXPECT_EQ(InitTally::_instance, first);
        // The object from the loading scene is still found after "main" has loaded, so the first
        // copy takes its object with it across scene loads.
        ASSERT_NE(h.Find("LoadingTally"), nullptr);
        EXPECT_NE(h.Find("LoadingTally")->GetComponent<InitTally>(), nullptr);
        // Only the component goes; the object it sat on stays in the scene.
        ASSERT_NE(h.Find("MainTally"), nullptr);
        EXPECT_EQ(h.Find("MainTally")->GetComponent<InitTally>(), nullptr);
    }
    EXPECT_EQ(InitialisationCount(h.log()), 1);
}
