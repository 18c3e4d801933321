// Every text of every language fits the label that shows it: set in the game's own type at
// the label's size, a text may be drawn smaller to fit its box, but not below 70 % of its
// size; no text of the main scene is set below 28 units on the 1080-wide canvas; and no text
// is cut, running past the picture it sits on or off the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "floors/buy_slot_panel.h"
#include "floors/interior_element.h"
#include "floors/slot_panel.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/render_counters.h"
#include "platform/sdl/text_layout.h"
#include "platform/sdl/text_cache.h"
#include "platform/strings.h"
#include "popups/after_contract_popup.h"
#include "popups/big_upgrade_floors_popup.h"
#include "popups/confirmation_popup.h"
#include "popups/daily_reward_popup.h"
#include "popups/leaderboard_popup.h"
#include "popups/managers_popup.h"
#include "popups/map_popup.h"
#include "popups/office_popup.h"
#include "popups/offline_earning.h"
#include "popups/options_popup.h"
#include "popups/random_bonus_popup.h"
#include "popups/repair_finish_popup.h"
#include "popups/tasks_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "popups/upgreade_popup.h"
#include "tests/desktop/offscreen.h"
#include "tests/flow/game_run.h"
#include "text/localization_manager.h"

namespace {

constexpr float kLeastShare = 0.7f;
constexpr float kLeastSize = 28;
constexpr float kSlack = 2;  // units a drawn text may stand past its picture (antialiasing)

// Keys that no widget of the game shows yet, each with the reason.
const std::map<std::string, std::string> kShownNowhere = {
    {"UpgradePanel_UpgradeAll", "describes an upgrade of every floor, which the catalogue refuses"},
    {"SponsoredBreak_Title", "drawn by the desktop's stand-in for the phone's advert service"},
    {"SponsoredBreak_Skip", "drawn by the desktop's stand-in for the phone's advert service"},
    {"SponsoredBreak_Collect", "drawn by the desktop's stand-in for the phone's advert service"},
    {"SponsoredBreak_NotAvailable", "drawn by the desktop's stand-in for the phone's advert service"},
};
// Kinds of key that no widget shows yet, each with the reason.
const std::map<std::string, std::string> kKindsShownNowhere = {
    {"SponsoredBreak_Tip", "drawn by the desktop's stand-in for the phone's advert service"},
};

// The language's text of every key, from the loaded database.
const TextDatabase& Texts() { return LocalizationManager::instance->textDatabase; }

std::string Describe(const std::string& language, const engine::Label& label, const std::string& text) {
    std::ostringstream where;
    where << language << " " << label.object().Path() << " '" << text << "'";
    return where.str();
}

// The picture a label is drawn on: its nearest ancestor with a sprite of its own.
const engine::Object* Backing(const engine::Label& label) {
    for (const engine::Object* o = label.object().parent(); o != nullptr; o = o->parent()) {
        const auto* image = o->GetComponent<engine::Image>();
        if (image != nullptr && !image->sprite.empty() && o->GetComponent<engine::RectTransform>() != nullptr) return o;
    }
    return nullptr;
}

class Fitter {
public:
    Fitter() : texts_(offscreen_.renderer(), fonts_, counters_) {}
    bool available() { return fonts_.available(); }

    // Measures the label's current text as the canvas would draw it.
    void Check(const engine::Label& label, const std::string& language) {
        if (label.text().empty()) return;
        const engine::Rect box = engine::WorldRectOf(label.object());
        const int size = static_cast<int>(std::lround(label.fontSize()));
        const engine::TextTexture& text = texts_.Get(label, size, label.wrap() ? std::max(static_cast<int>(box.w), 1) : 0);
        const float share = std::min({1.0f, box.w / static_cast<float>(std::max(text.width, 1)),
                                      box.h / static_cast<float>(std::max(text.height, 1))});
        const std::string where = Describe(language, label, label.text());
        if (share < kLeastShare) misfits.push_back(where + " drawn at " + std::to_string(static_cast<int>(share * 100)) + " %");
        if (label.fontSize() < kLeastSize) misfits.push_back(where + " set at " + std::to_string(size) + " units");
        // Where the drawn text stands, after the shrink and the alignment.
        const float w = static_cast<float>(text.width) * share, h = static_cast<float>(text.height) * share;
        const float x = box.x + (box.w - w) * engine::HorizontalShare(label.alignment());
        const float y = box.y + (box.h - h) * engine::VerticalShare(label.alignment());
        const engine::Object* backing = Backing(label);
        if (backing != nullptr) {
            const engine::Rect under = engine::WorldRectOf(*backing);
            if (x < under.x - kSlack || x + w > under.x + under.w + kSlack || y < under.y - kSlack ||
                y + h > under.y + under.h + kSlack) {
                misfits.push_back(where + " runs past " + backing->Path());
            }
        }
        if (x < -kSlack || x + w > engine::kCanvasWidth + kSlack) misfits.push_back(where + " runs off the screen");
    }

    // Measures `text` in the label in place of its own.
    void CheckWith(engine::Label& label, const std::string& text, const std::string& language) {
        const std::string own = label.text();
        label.SetText(text);
        Check(label, language);
        label.SetText(own);
    }

    void EndFrame() { texts_.EndFrame(); }

    // Each misfit once, in order.
    void ExpectNoMisfits() {
        std::sort(misfits.begin(), misfits.end());
        misfits.erase(std::unique(misfits.begin(), misfits.end()), misfits.end());
        std::string all;
        for (const auto& m : misfits) all += m + "\n";
        EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << all;
    }

    std::vector<std::string> misfits;

private:
    desktop_test::Offscreen offscreen_;
    engine::FontSet fonts_;
    engine::RenderCounters counters_;
    engine::TextCache texts_;
};

// The game a newcomer plays, with every screen that shows a text set for its texts.
struct Screens {
    GameRun run;
    std::vector<engine::Label*> labels;

    Screens() {
        run.h.Step();
        run.h.StepSeconds(3.5f);
        run.record().GetSlot(0).level = 40;
        run.record().cash = 1e12f;
        // The second floor is the next to build and shows its goal; the third is being
        // renovated; the fifth is done and waits, out of sight, to be opened.
        run.gm().OnBuySlotButtonPressed(2);
        run.gm().OnBuySlotButtonPressed(4);
        run.gm().CutTimerToUnlockSlot_ActionAfterFinishedAdvert(4);
        run.h.Step();
        run.gm().scrollView->ScrollBy(-1e6f);
        run.h.Step();
    }
    GameManager& gm() { return run.gm(); }

    void Open() {
        GameManager& g = gm();
        SlotPanel& bar = *g.panels[0].slotPanel;
        BuySlotPanel& renovating = *g.panels[2].buySlotPanel;
        g.upgradeEachFloorPopup->Show(*bar.slot, bar.interior.get());
        g.tasksPopup->Show(g.panels[3].buySlotPanel->object().GetComponent<TasksManager>());  // cash, units, level
        g.repairFinishPopup->ShowPopup(&renovating, 100);
        g.offlineEarningPopup->Initialize(123456.0f);
        g.optionsPopup->ShowPopup();
        g.managersPopup->Display(1);
        g.upgreadePopup->Display(1);
        g.officePopup->Display();
        if (auto* reward = g.officePopup->popupAfterContract.get()) reward->ShowPopup();
        if (auto* board = run.h.Find("Popups/LeaderboardPopup")) board->GetComponent<LeaderboardPopup>()->Show();
        g.BlockImage->SetActive(true);
        g.mapPopup->ShowPopup();
        if (auto* reveal = BigUpgradeFloorsForAnimationPopup::instance) {
            InteriorElement& piece = *bar.interior->interiorObjects.at(1);
            reveal->Show(piece.nameKey(), "4x", "",
                         engine::Filled(StringLookup::Lookup("Milestone_reached"),
                                        {StringLookup::Lookup(piece.nameKey()), "25", "4"}));
        }
        run.h.StepSeconds(0.5f);
        labels.clear();
        run.h.engine().sceneRoot().GetComponentsInChildren(labels, true);
        run.h.engine().persistentRoot().GetComponentsInChildren(labels, true);
        std::erase_if(labels, [](const engine::Label* l) { return l->text().empty() || !l->object().activeInHierarchy(); });
    }

    void Close() {
        GameManager& g = gm();
        g.upgradeEachFloorPopup->CloseButton_OnPressed();
        g.tasksPopup->Hide();
        g.repairFinishPopup->HidePopup();
        g.optionsPopup->BackButtonPressed();
        g.managersPopup->Hide();
        g.upgreadePopup->Hide();
        g.officePopup->ExitButtonPressed();
        if (auto* reward = g.officePopup->popupAfterContract.get()) reward->HidePopup();
        if (auto* board = run.h.Find("Popups/LeaderboardPopup")) board->GetComponent<LeaderboardPopup>()->Hide();
        g.BlockImage->SetActive(false);
        g.mapPopup->HidePopup();
        run.h.StepSeconds(0.5f);
    }
};

TEST(TextFit, EveryTextOfEveryLanguageFitsItsLabel) {
    Fitter fit;
    ASSERT_TRUE(fit.available()) << "the game's typeface is missing";
    Screens screens;
    const auto languages = GameLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        screens.gm().optionsPopup->SelectLanguagePressed(static_cast<int>(i));
        screens.run.h.StepSeconds(0.5f);
        screens.Open();
        for (const engine::Label* label : screens.labels) fit.Check(*label, languages[i].jsonDatabase.string());
        // Every tutorial text in the guided steps' bubble and in both cards of the introduction.
        for (const char* path : {"Tutorial/Step/Bubble/Text", "TutorialPopup/BigCard/Text", "TutorialPopup/SmallCard/Text"}) {
            engine::Object* o = screens.run.h.Find(path);
            ASSERT_NE(o, nullptr) << path;
            auto* label = o->GetComponent<engine::Label>();
            for (int step = 0; step < 7; ++step) {
                fit.CheckWith(*label, StringLookup::Lookup("Tutorial_" + std::to_string(step)),
                              languages[i].jsonDatabase.string());
            }
        }
        fit.EndFrame();
        screens.Close();
    }
    fit.ExpectNoMisfits();
}

// Where an English text shows in a label: the label reads it whole, as one of its lines, or
// with a number or name before or after it; "{0}" and the like stand for anything.
std::regex ShownPattern(const std::string& value) {
    std::string pattern;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '{' && i + 2 < value.size() && std::isdigit(static_cast<unsigned char>(value[i + 1])) &&
            value[i + 2] == '}') {
            pattern += "[\\s\\S]*";
            i += 2;
        } else if (std::string("\\^$.|?*+()[]{}").find(value[i]) != std::string::npos) {
            pattern += std::string("\\") + value[i];
        } else {
            pattern += value[i];
        }
    }
    return std::regex("(?:[\\s\\S]*[ \\n(])?" + pattern + "(?:[ \\n:(][\\s\\S]*)?");
}

// The kinds of key whose texts take turns in one widget: every floor's name where one shows,
// every interior piece's name where one shows, and so on.
std::string KindOf(const std::string& key, const PlayerManager& record) {
    for (const Slot& floor : record.slots) {
        if (engine::UpperCase(floor.name()) == key) return "floor";
    }
    if (GameData::instance != nullptr) {
        for (const auto& interior : GameData::instance->interiors) {
            if (interior == nullptr) continue;
            for (const auto& piece : interior->interiorObjects) {
                if (piece.name == key) return "piece";
            }
        }
    }
    // Numbered texts: "Tutorial_3", "BuildingName_7".
    for (const char* prefix : {"BuildingName_", "Tutorial_", "SponsoredBreak_Tip"}) {
        const std::string start = prefix;
        if (key.size() > start.size() && key.rfind(start, 0) == 0 &&
            key.find_first_not_of("0123456789", start.size()) == std::string::npos) {
            return start;
        }
    }
    return "";
}

// Keys that their widget shows only in a state the screens above are not in: the widget,
// for the text to be put in.
template <class T>
engine::Label* FirstOf(GameRun& run, engine::Ref<engine::Label> T::*label) {
    T* owner = run.h.engine().FindObjectOfType<T>(true);
    return owner != nullptr ? (owner->*label).get() : nullptr;
}
struct StateWidget {
    std::function<engine::Label*(GameRun&)> label;
    // The widget's whole text around the key's: numbers and a floor's name in the places.
    std::function<std::string(const std::string&)> text = [](const std::string& value) {
        return engine::Filled(value, {"$888.88 Bi", StringLookup::Lookup("ICECREAM"), "88"});
    };
};
const std::map<std::string, StateWidget> kShownInAState = {
    {"ManagersPanel_EmptyList", {[](GameRun& r) { return r.gm().managersPopup->emptyListText.get(); }}},
    {"UpgradePanel_EmptyList", {[](GameRun& r) { return r.gm().upgreadePopup->emptyListText.get(); }}},
    {"MainScreen_CannotSave", {[](GameRun& r) { return r.gm().saveProblemText.get(); }}},
    {"UpgradeEachFloor_Speed", {[](GameRun& r) { return r.gm().upgradeEachFloorPopup->profitValue.get(); }}},
    {"Goal_level", {[](GameRun& r) { return r.gm().panels[1].buySlotPanel->goalText.get(); }}},
    {"ConfirmationPanel_Title", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::bigTitle); }}},
    {"ConfirmationPanel_ContractText", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::bigText_1); }}},
    {"YesButtonText", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::big_yesButton_Text); }}},
    {"NoButtonText", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::big_noButton_Text); }}},
    {"ConfirmationPanel_BuyNewBuilding", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::smallText); }}},
    {"ConfirmationPanel_ChangeBuilding", {[](GameRun& r) { return FirstOf(r, &ConfirmationPopup::smallText); }}},
    {"ConfirmationPanel_RandomBonus", {[](GameRun& r) { return FirstOf(r, &RandomBonusPopup::text); }}},
    // The reward of a manager for free, named between the two halves.
    {"button3text_1", {[](GameRun& r) { return FirstOf(r, &AfterContractPopup::button_3_text); },
                       [](const std::string& value) { return value + "Ada" + StringLookup::Lookup("button3text_2"); }}},
    {"button3text_2", {[](GameRun& r) { return FirstOf(r, &AfterContractPopup::button_3_text); },
                       [](const std::string& value) { return StringLookup::Lookup("button3text_1") + "Ada" + value; }}},
    // A run of the leaderboard: the contract that ended it and its day.
    {"Leaderboard_Contract", {[](GameRun& r) { return FirstOf(r, &LeaderoardPanel::nameText); },
                              [](const std::string& value) { return value + " 88, 28/12/2026"; }}},
};

// Shows the object and every hidden one above it while it lives.
class ShownForNow {
public:
    explicit ShownForNow(engine::Object& object) {
        for (engine::Object* o = &object; o != nullptr; o = o->parent()) {
            if (!o->activeSelf()) {
                o->SetActive(true);
                hidden_.push_back(o);
            }
        }
    }
    ~ShownForNow() {
        for (engine::Object* o : hidden_) o->SetActive(false);
    }
    ShownForNow(const ShownForNow&) = delete;
    ShownForNow& operator=(const ShownForNow&) = delete;

private:
    std::vector<engine::Object*> hidden_;
};

TEST(TextFit, EveryKeyOfEveryLanguageFitsTheWidgetThatShowsIt) {
    Fitter fit;
    ASSERT_TRUE(fit.available()) << "the game's typeface is missing";
    Screens screens;
    screens.Open();

    // Which label shows which key, read from the English screens.
    const PlayerManager& record = screens.run.record();
    std::map<std::string, std::string> kinds;                   // key: kind, for keys of a kind
    std::set<std::string> shown;                                // keys some label shows
    // kind: the path of a label that shows one of its keys, and that key
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> kindIn;
    for (const auto& [key, value] : Texts()) {
        if (const std::string kind = KindOf(key, record); !kind.empty()) kinds[key] = kind;
        if (value.size() < 2) continue;
        const std::regex pattern = ShownPattern(value);
        for (engine::Label* label : screens.labels) {
            if (!std::regex_match(label->text(), pattern)) continue;
            shown.insert(key);
            // A name stands in for the others of its kind where it is the label's whole text.
            if (kinds.contains(key) && label->text() == value) kindIn[kinds[key]].emplace_back(label->object().Path(), key);
        }
    }
    std::vector<std::string> unshown;
    for (const auto& [key, value] : Texts()) {
        const bool kindShown =
            kinds.contains(key) && (kindIn.contains(kinds[key]) || kKindsShownNowhere.contains(kinds[key]));
        if (!shown.contains(key) && !kindShown && !kShownNowhere.contains(key) && !kShownInAState.contains(key)) {
            unshown.push_back(key);
        }
    }
    screens.Close();

    // In every language: the screens as they are (each key shown there in its own label),
    // and each key of a kind put in the place of the one that shows.
    const auto languages = GameLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string language = languages[i].jsonDatabase.string();
        screens.gm().optionsPopup->SelectLanguagePressed(static_cast<int>(i));
        screens.run.h.StepSeconds(0.5f);
        screens.Open();
        std::map<std::string, engine::Label*> byPath;
        for (engine::Label* label : screens.labels) {
            fit.Check(*label, language);
            byPath.emplace(label->object().Path(), label);
        }
        const TextDatabase& texts = Texts();
        for (const auto& [key, value] : texts) {
            const auto kind = kinds.find(key);
            if (kind == kinds.end() || !kindIn.contains(kind->second)) continue;
            for (const auto& [path, shownKey] : kindIn[kind->second]) {
                const auto found = byPath.find(path);
                if (found == byPath.end()) continue;
                engine::Label* label = found->second;
                const auto shown = texts.find(shownKey);
                const std::string& own = label->text();
                if (shown == texts.end() || own != shown->second || !label->object().activeInHierarchy()) continue;
                fit.CheckWith(*label, value, language);
            }
        }
        // The texts of a state: numbers and a floor's name in the places.
        for (const auto& [key, widget] : kShownInAState) {
            engine::Label* label = widget.label(screens.run);
            const auto text = texts.find(key);
            if (label == nullptr || text == texts.end()) {
                fit.misfits.push_back(language + " " + key + ": no widget or no text");
                continue;
            }
            ShownForNow shownNow(label->object());
            fit.CheckWith(*label, widget.text(text->second), language);
        }
        fit.EndFrame();
        screens.Close();
    }

    fit.ExpectNoMisfits();
    std::string keys;
    for (const auto& k : unshown) keys += " " + k;
    EXPECT_TRUE(unshown.empty()) << "keys that no screen of the test shows (open the screen, or list the key with "
                                    "the reason no widget shows it):"
                                 << keys;
}

}  // namespace
