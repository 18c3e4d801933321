// Reading language databases: the pairs, and the neutral result for broken text.
#include "text/json_serializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/log.h"

namespace {

// Feeds JSON text to JSONSerializer::FromJson and checks both the pairs it returns and the lines
// it logs. A LogCapture made before the call collects those lines: a clean read must leave it
// empty, a faulty one must name the problem. Text that is broken as a whole gives an empty
// database, while a bad or repeated item costs only that item.
TEST(JSONSerializer, ReadsEveryPairAndIgnoresOtherMembers) {
    engine::LogCapture log;
    const TextDatabase db = JSONSerializer::FromJson<TextDatabase>(R"({
        "version": 3,
        "items": [
            {"key": "BAR_2", "value": "Jazz Club", "note": "building 2"},
            {"key": "Tutorial_0", "value": "Tap a floor \u2014 \"now\"!"},
            {"key": "", "value": ""}
        ]
    })");
    EXPECT_EQ(db, (TextDatabase{{"BAR_2", "Jazz Club"}, {"Tutorial_0", "Tap a floor \u2014 \"now\"!"}, {"", ""}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(JSONSerializer, EmptyItemsGiveAnEmptyDatabaseQuietly) {
    engine::LogCapture log;
    EXPECT_TRUE(JSONSerializer::FromJson<TextDatabase>(R"({"items": []})", "lang/xx.json").empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST(JSONSerializer, BrokenTextGivesAnEmptyDatabaseAndNamesFileAndProblem) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The first three fail in parsing: no text, a trailing comma, and the byte 0xFF, which UTF-8
    // never contains. "Items" shows that member names are case-sensitive, and 1e400 is past the
    // largest double, about 1.8e308.
    for (const Case& c : std::vector<Case>{
             {"", "not valid JSON"},
             {R"({"items": [{"key": "A", "value": "a"},]})", "not valid JSON"},
             {"{\"items\": [{\"key\": \"A\", \"value\": \"\xff\"}]}", "not valid JSON"},
             {R"([{"key": "A", "value": "a"}])", "not a JSON object"},
             {R"({"Items": []})", "no \"items\""},
             {R"({"items": {"key": "A", "value": "a"}})", "\"items\" is not an array"},
             {R"({"items": [{"key": "A", "value": 1e400}]})", "number overflow parsing '1e400'"},
         }) {
        engine::LogCapture log;
        EXPECT_TRUE(JSONSerializer::FromJson<TextDatabase>(c.json, "lang/xx.json").empty()) << c.json;
        // This must be an ASSERT, because the checks below index the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.json;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("lang/xx.json: "), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
    }
}

TEST(JSONSerializer, ABadItemIsSkippedWithItsPositionAndTheRestKept) {
    struct Case {
        const char* bad;
        const char* problem;
    };
    for (const Case& c : std::vector<Case>{
             {R"("B")", "items[1] is not an object; item skipped"},
             {R"({"key": "B"})", "items[1] needs the string members"},
             {R"({"key": 7, "value": "b"})", "items[1] needs the string members"},
             {R"({"key": "B", "value": null})", "items[1] needs the string members"},
         }) {
        engine::LogCapture log;
        // The bad item sits between two good ones, so its logged position must be 1, and "C" in
        // the result shows that reading goes on after it.
        const std::string json =
            std::string(R"({"items": [{"key": "A", "value": "a"}, )") + c.bad + R"(, {"key": "C", "value": "c"}]})";
        EXPECT_EQ(JSONSerializer::FromJson<TextDatabase>(json, "lang/xx.json"), (TextDatabase{{"A", "a"}, {"C", "c"}}))
            << c.bad;
        ASSERT_EQ(log.lines().size(), 1u) << c.bad;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
        EXPECT_NE(log.lines()[0].text.find("lang/xx.json: "), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.problem), std::string::npos) << log.lines()[0].text;
    }
}

TEST(JSONSerializer, RepeatedKeyKeepsItsFirstValue) {
    engine::LogCapture log;
    const TextDatabase db = JSONSerializer::FromJson<TextDatabase>(
        R"({"items": [{"key": "A", "value": "first"}, {"key": "B", "value": "b"}, {"key": "A", "value": "second"}]})",
        "lang/xx.json");
    EXPECT_EQ(db, (TextDatabase{{"A", "first"}, {"B", "b"}}));
    EXPECT_TRUE(log.Contains("lang/xx.json: key \"A\" is repeated", engine::LogLevel::Warning));
}

TEST(JSONSerializer, OtherResultTypesGiveNothing) {
    // The text is a valid database, so the empty result comes from the requested type and not from
    // the input.
    const auto other = JSONSerializer::FromJson<std::map<std::string, int>>(R"({"items": [{"key": "A", "value": "a"}]})");
    EXPECT_TRUE(other.empty());
}

}  // namespace
