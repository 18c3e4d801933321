// Reading and checking the designers' tutorial steps, and where a step's bubble goes.
#include "popups/tutorial_step.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/file_io.h"
#include "platform/json_text.h"

namespace {

using nlohmann::json;

// Turns the designers' JSON into TutorialStep records, stopping at the first broken rule, and
// computes where a bubble goes. LoadTutorialFile reads the text and hands it to
// ParseTutorialSteps, which runs ReadStep on each record and then checks the rules that span the
// whole list. A result carries steps only when everything passed; otherwise it carries one
// message. PlaceTutorialBubble shares no state with the reading and is plain arithmetic on canvas
// coordinates, with y growing downwards.
constexpr const char* kFields[] = {"name",       "wayToPass", "startOfStage",  "endOfStage",
                                   "clickableElement", "bubble", "holdsOtherTaps"};
constexpr const char* kOptionalFields[] = {"bubbleClearOf"};

bool Known(const std::string& key) {
    const auto is = [&](const char* f) { return key == f; };
    return std::any_of(std::begin(kFields), std::end(kFields), is) ||
           std::any_of(std::begin(kOptionalFields), std::end(kOptionalFields), is);
}

// "steps[3] ("Managers"), field 'wayToPass': " — the start of every message about a step.
std::string Where(std::size_t i, const json& record, const char* field) {
    // This also runs for records that failed their checks, so the name is added only after proving
    // that it exists, is a string and is not empty.
    std::string where = "steps[" + std::to_string(i) + "]";
    if (record.is_object()) {
        if (auto it = record.find("name"); it != record.end() && it->is_string() && !it->get<std::string>().empty()) {
            where += " (\"" + it->get<std::string>() + "\")";
        }
    }
    if (field != nullptr) where += std::string(", field '") + field + "'";
    return where + ": ";
}

// One step, or the message of its first broken rule.
std::string ReadStep(std::size_t i, const json& record, TutorialStep& step) {
    if (!record.is_object()) return Where(i, record, nullptr) + "a step must be a JSON object";
    for (const auto& [key, value] : record.items()) {
        // Refusing unknown keys catches a misspelt optional field, which would otherwise just look
        // absent.
        if (!Known(key)) return Where(i, record, nullptr) + "unknown field '" + key + "'";
    }
    // The readers below use at(), which throws on a missing key, so presence is settled here
    // first.
    for (const char* field : kFields) {
        if (!record.contains(field)) return Where(i, record, field) + "missing";
    }
    const auto text = [&](const char* field, std::string& out) -> std::string {
        const json& v = record.at(field);
        if (!v.is_string()) return Where(i, record, field) + "must be a text";
        out = v.get<std::string>();
        return {};
    };
    const auto flag = [&](const char* field, bool& out) -> std::string {
        const json& v = record.at(field);
        if (!v.is_boolean()) return Where(i, record, field) + "must be true or false";
        out = v.get<bool>();
        return {};
    };
    std::string way, side;
    // The braced list runs all seven readers, left to right, before the loop looks at the first
    // result. The step may therefore be partly filled when a message is returned, and the caller
    // must drop it then.
    for (std::string problem : {text("name", step.name), text("wayToPass", way), flag("startOfStage", step.startOfStage),
                                flag("endOfStage", step.endOfStage), text("clickableElement", step.clickableElement),
                                text("bubble", side), flag("holdsOtherTaps", step.holdsOtherTaps)}) {
        if (!problem.empty()) return problem;
    }
    if (record.contains("bubbleClearOf")) {
        if (std::string problem = text("bubbleClearOf", step.bubbleClearOf); !problem.empty()) return problem;
    }
    if (step.name.empty()) return Where(i, record, "name") + "must not be empty";
    if (way == "CLICK_TO_CONTINUE") {
        step.wayToPass = TutorialStepWayToPass::CLICK_TO_CONTINUE;
    } else if (way == "CLICK_IN_CLICKABLE_ELEMENT") {
        step.wayToPass = TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT;
    } else {
        return Where(i, record, "wayToPass") + "must be CLICK_TO_CONTINUE or CLICK_IN_CLICKABLE_ELEMENT, not \"" +
               way + "\"";
    }
    // An empty path is fine for a tap-anywhere step, which may point at nothing, but a press step
    // without a button could never be passed.
    if (step.wayToPass == TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT && step.clickableElement.empty()) {
        return Where(i, record, "clickableElement") + "a step passed by a press needs the object path of its button";
    }
    if (step.holdsOtherTaps && step.wayToPass != TutorialStepWayToPass::CLICK_IN_CLICKABLE_ELEMENT) {
        return Where(i, record, "holdsOtherTaps") + "only a step passed by a press can hold back other taps";
    }
    if (side == "above") {
        step.bubble = TutorialBubbleSide::Above;
    } else if (side == "below") {
        step.bubble = TutorialBubbleSide::Below;
    } else if (side == "bottom") {
        step.bubble = TutorialBubbleSide::Bottom;
    } else {
        return Where(i, record, "bubble") + "must be \"above\", \"below\" or \"bottom\", not \"" + side + "\"";
    }
    return {};
}

}  // namespace

TutorialLoad ParseTutorialSteps(const std::string& jsonText, const std::string& source) {
    TutorialLoad result;
    std::string problem;
    const std::optional<json> document = engine::ParseJson(jsonText, problem);
    if (!document) {
        result.error = source + ": " + problem;
        return result;
    }
    const auto it = document->is_object() ? document->find("steps") : document->end();
    // The object test comes first so that the iterator is compared and dereferenced only when it
    // came from find().
    if (!document->is_object() || it == document->end() || !it->is_array()) {
        result.error = source + ": the file must be a JSON object whose member 'steps' is a list of steps";
        return result;
    }
    std::vector<TutorialStep> steps;
    for (std::size_t i = 0; i < it->size(); ++i) {
        TutorialStep step;
        if (std::string error = ReadStep(i, (*it)[i], step); !error.empty()) {
            result.error = source + ": " + error;
            return result;
        }
        steps.push_back(std::move(step));
    }
    // The stages' starters ask for these steps, and a stage runs on step by step to its end.
    for (int start : kTutorialStageStarts) {
        const auto index = static_cast<std::size_t>(start);
        // The highest start is 6, so a valid file has at least seven steps. A list with one valid
        // starting step passes start 0 and is refused at 2. An empty list is refused at 0, which
        // is what makes back() valid after this loop.
        if (index >= steps.size()) {
            result.error = source + ": steps[" + std::to_string(start) + "]: missing; a stage starts there";
            return result;
        }
        if (!steps[index].startOfStage) {
            result.error = source + ": " + Where(index, (*it)[index], "startOfStage") + "must be true; a stage starts here";
            return result;
        }
    }
    if (!steps.back().endOfStage) {
        const std::size_t last = steps.size() - 1;
        result.error = source + ": " + Where(last, (*it)[last], "endOfStage") +
                       "must be true for the last step; no step follows it";
        return result;
    }
    result.steps = std::move(steps);
    return result;
}

TutorialLoad LoadTutorialFile(const std::string& path) {
    std::string problem;
    const std::optional<std::string> text = engine::ReadWholeFile(path, &problem);
    if (!text) {
        TutorialLoad result;
        // The reader's own message is passed on as it is; the path is put in front only of
        // messages made while parsing.
        result.error = problem;
        return result;
    }
    return ParseTutorialSteps(*text, path);
}

engine::Rect PlaceTutorialBubble(const engine::Rect& element, engine::Vec2 size, TutorialBubbleSide side,
                                 float handReach) {
    constexpr float kMargin = 24;
    constexpr float kGap = 28;
    // Only the width is cut down to leave a margin on both sides; the height stays as asked.
    const float w = std::min(size.x, engine::kCanvasWidth - 2 * kMargin);
    const float h = size.y;
    if (element.w <= 0 || element.h <= 0) {
        return {(engine::kCanvasWidth - w) / 2, (engine::kCanvasHeight - h) / 2, w, h};
    }
    // Centred across the canvas: a bubble nearly as wide as the screen, pushed towards an edge
    // by an element at the side, looks out of place and covers the neighbours' names.
    const float x = (engine::kCanvasWidth - w) / 2;
    const float aboveY = element.y - kGap - h;
    // The lower limit is the element's bottom or the hand's, whichever is further down. With y
    // 300, height 100 and a hand reach of 120, the element ends at 400 but the hand at 350 + 120 =
    // 470, so a bubble below starts at 498.
    const float reach = std::max(element.y + element.h, element.y + element.h / 2 + handReach);
    const float belowY = reach + kGap;
    const float footY = engine::kCanvasHeight - kMargin - h;
    // The foot is taken only when the element and hand leave the full gap above the bubble;
    // otherwise the choice goes on as if the side were Above.
    if (side == TutorialBubbleSide::Bottom && reach + kGap <= footY) {
        return {x, footY, w, h};
    }
    const bool aboveFits = aboveY >= kMargin;
    const bool belowFits = belowY + h <= engine::kCanvasHeight - kMargin;
    bool above = side != TutorialBubbleSide::Below;  // the foot, when taken, falls back to above
    // At most one of these two switches can apply, since each needs the other side to be the one
    // that fits.
    if (above && !aboveFits && belowFits) above = false;
    if (!above && !belowFits && aboveFits) above = true;
    // With no room on either side, the one with more free canvas wins: the space above the element
    // against the space under its bottom edge.
    if (!aboveFits && !belowFits) above = element.y > engine::kCanvasHeight - (element.y + element.h);
    // The limits change y only when neither side fits. For an element at y 100 and a bubble 200
    // high, aboveY is 100 - 28 - 200 = -128, and a bubble placed above is moved to 24.
    const float y = above ? std::max(aboveY, kMargin) : std::min(belowY, engine::kCanvasHeight - kMargin - h);
    return {x, y, w, h};
}
