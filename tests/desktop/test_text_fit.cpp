// Every text of every language fits the label that shows it: set in the game's own type at
// the label's size, a text may be drawn smaller to fit its box, but not below 70 % of its
// size; no text of the main scene is set below 28 units on the 1080-wide canvas; no text is
// cut, running past the picture it sits on or off the screen; and a button's caption broken
// over lines stays on the button's face, off its shine and its darker edge.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "floors/buy_slot_panel.h"
#include "floors/interior_element.h"
#include "floors/interior_panel.h"
#include "floors/slot_panel.h"
#include "platform/sdl/fonts.h"
#include "platform/paths.h"
#include "platform/sdl/render_counters.h"
#include "platform/sdl/sprite_cache.h"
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
#include "text/number_formatter.h"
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
        if (image != nullptr && !image->sprite->empty() && o->GetComponent<engine::RectTransform>() != nullptr) return o;
    }
    return nullptr;
}

// The alpha and the colour of each pixel of a bitmap, row by row.
struct Coverage {
    int width = 0, height = 0;
    std::vector<Uint8> alpha;
    std::vector<Uint32> argb;
    bool Solid(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && alpha[static_cast<std::size_t>(y * width + x)] >= 128;
    }
    // Solid and of nearly the colour of (fx, fy), within the blur of an antialiased edge.
    bool Like(int x, int y, int fx, int fy) const {
        if (!Solid(x, y)) return false;
        const Uint32 a = argb[static_cast<std::size_t>(y * width + x)], b = argb[static_cast<std::size_t>(fy * width + fx)];
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12) return false;
        }
        return true;
    }
};

class Fitter {
public:
    Fitter()
        : offscreen_(kBitmap, kBitmap),
          texts_(offscreen_.renderer(), fonts_, counters_),
          sprites_(offscreen_.renderer(), engine::Paths::ContentDirectory() / "art", counters_) {}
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
        // An amount or a time reads as one word: it is never broken over two lines.
        static const std::regex amount(R"([+$]*[0-9][0-9.,:]*\s?[A-Za-z]*)");
        TTF_Font* font = fonts_.Get(size, false);
        const bool lines = font != nullptr && text.height > TTF_FontLineSkip(font) * 3 / 2;
        if (lines && std::regex_match(label.text(), amount)) {
            misfits.push_back(where + " breaks over lines");
        }
        if (share < kLeastShare) misfits.push_back(where + " drawn at " + std::to_string(static_cast<int>(share * 100)) + " %");
        if (label.fontSize() < kLeastSize) misfits.push_back(where + " set at " + std::to_string(size) + " units");
        // Where the drawn letters stand, after the shrink and the alignment.
        const float w = static_cast<float>(text.width) * share, h = static_cast<float>(text.height) * share;
        const float x = box.x + (box.w - w) * engine::HorizontalShare(label.alignment());
        const float y = box.y + (box.h - h) * engine::VerticalShare(label.alignment());
        const engine::Rect ink = InkOf(text, x, y, share);
        if (ink.w <= 0) return;
        const engine::Object* backing = Backing(label);
        if (backing != nullptr) {
            const engine::Rect under = SolidUnder(*backing, ink.x + ink.w / 2, ink.y + ink.h / 2);
            if (ink.x < under.x - kSlack || ink.x + ink.w > under.x + under.w + kSlack || ink.y < under.y - kSlack ||
                ink.y + ink.h > under.y + under.h + kSlack) {
                misfits.push_back(where + " runs past " + backing->Path());
            }
            // A caption broken over lines keeps to the button's face, off its shine and its
            // darker edge, where the lines would crowd the button's rim.
            if (lines && backing->GetComponent<engine::Button>() != nullptr) {
                const engine::Rect face = SolidUnder(*backing, ink.x + ink.w / 2, ink.y + ink.h / 2, true);
                if (ink.x < face.x - kSlack || ink.x + ink.w > face.x + face.w + kSlack || ink.y < face.y - kSlack ||
                    ink.y + ink.h > face.y + face.h + kSlack) {
                    misfits.push_back(where + " crowds the face of " + backing->Path());
                }
            }
        }
        if (ink.x < -kSlack || ink.x + ink.w > engine::kCanvasWidth + kSlack) misfits.push_back(where + " runs off the screen");
    }

    // Measures `text` in the label in place of its own.
    void CheckWith(engine::Label& label, const std::string& text, const std::string& language) {
        const std::string own = label.text();
        label.SetText(text);
        Check(label, language);
        label.SetText(own);
    }

    void EndFrame() {
        texts_.EndFrame();
        sprites_.EndFrame();
    }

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
    // The texture's pixels drawn at w x h; empty when it is missing or larger than the bitmap.
    Coverage Read(SDL_Texture* texture, int w, int h) {
        Coverage c;
        if (texture == nullptr || w <= 0 || h <= 0 || w > kBitmap || h > kBitmap) return c;
        SDL_Renderer* r = offscreen_.renderer();
        const SDL_Rect area{0, 0, w, h};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderFillRect(r, &area);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, texture, nullptr, &area);
        SDL_SetTextureBlendMode(texture, mode);
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (SDL_RenderReadPixels(r, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return c;
        c.width = w;
        c.height = h;
        c.argb = pixels;
        c.alpha.resize(pixels.size());
        const Uint32* from = pixels.data();
        Uint8* to = c.alpha.data();
        const std::size_t count = pixels.size();
        for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<Uint8>(from[i] >> 24);
        return c;
    }

    // The box around the letters of a text drawn at (x, y) and `share` of its size; empty
    // for text with no visible pixel.
    engine::Rect InkOf(const engine::TextTexture& text, float x, float y, float share) {
        const Coverage c = Read(text.texture, text.width, text.height);
        if (c.width == 0) return {x, y, static_cast<float>(text.width) * share, static_cast<float>(text.height) * share};
        int left = c.width, right = -1, top = c.height, bottom = -1;
        const Uint8* alpha = c.alpha.data();
        for (int py = 0; py < c.height; ++py) {
            for (int px = 0; px < c.width; ++px) {
                if (alpha[py * c.width + px] < 64) continue;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
            }
        }
        if (right < 0) return {};
        return {x + static_cast<float>(left) * share, y + static_cast<float>(top) * share,
                static_cast<float>(right + 1 - left) * share, static_cast<float>(bottom + 1 - top) * share};
    }

    // The solid part of the picture under a point: from the point, as far up, down, left and
    // right as the picture is opaque (and, for `sameColour`, of the point's colour). A sign's
    // ropes, a shadow or a clear margin around the drawing are not room for text. Empty when
    // the point is not on the picture.
    engine::Rect SolidUnder(const engine::Object& backing, float cx, float cy, bool sameColour = false) {
        const engine::Rect rect = engine::WorldRectOf(backing);
        const auto& image = *backing.GetComponent<engine::Image>();
        engine::Rect area = rect;
        if (image.preserveAspect) {
            const SDL_FPoint natural = sprites_.NaturalSize(image.sprite);
            if (natural.x > 0 && natural.y > 0) {
                const float k = std::min(rect.w / natural.x, rect.h / natural.y);
                area = {rect.x + (rect.w - natural.x * k) / 2, rect.y + (rect.h - natural.y * k) / 2, natural.x * k,
                        natural.y * k};
            }
        }
        const int w = static_cast<int>(std::lround(area.w)), h = static_cast<int>(std::lround(area.h));
        Coverage& c = pictures_[{image.sprite, w, h}];
        if (c.width == 0) {
            const engine::SpriteTexture* sprite = sprites_.Get(image.sprite, w, h, 1.0f);
            c = Read(sprite != nullptr ? sprite->texture : nullptr, w, h);
        }
        if (c.width == 0) return area;  // a picture too big to read: its rectangle
        const int px = static_cast<int>(cx - area.x), py = static_cast<int>(cy - area.y);
        if (!c.Solid(px, py)) return {};
        const auto room = [&](int x, int y) { return sameColour ? c.Like(x, y, px, py) : c.Solid(x, y); };
        int left = px, right = px, top = py, bottom = py;
        while (room(left - 1, py)) --left;
        while (room(right + 1, py)) ++right;
        while (room(px, top - 1)) --top;
        while (room(px, bottom + 1)) ++bottom;
        return {area.x + static_cast<float>(left), area.y + static_cast<float>(top), static_cast<float>(right + 1 - left),
                static_cast<float>(bottom + 1 - top)};
    }

    static constexpr int kBitmap = 2400;
    desktop_test::Offscreen offscreen_;
    engine::FontSet fonts_;
    engine::RenderCounters counters_;
    engine::TextCache texts_;
    engine::SpriteCache sprites_;
    std::map<std::tuple<std::string, int, int>, Coverage> pictures_;  // each picture read once a size
};

// The game a newcomer plays, with every screen that shows a text set for its texts.
struct Screens {
    GameRun run;
    std::vector<engine::Label*> labels;

    Screens() {
        run.h.Step();
        run.h.StepSeconds(3.5f);
        run.record().GetSlot(0).UpdateLevelBy(39);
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

// The goal sign beside the next floor's price, with every goal the task table makes at its
// longest: the count of tasks above a task of each kind, the kind's target written longest
// and each floor's name (a cash goal: each floor's price), in every language.
TEST(TextFit, TheGoalSignHoldsEveryGoalAtItsLongest) {
    Fitter fit;
    ASSERT_TRUE(fit.available()) << "the game's typeface is missing";
    Screens screens;
    BuySlotPanel& row = *screens.gm().panels[1].buySlotPanel;
    ASSERT_NE(row.goalText.get(), nullptr);
    engine::Label& sign = *row.goalText;
    ASSERT_TRUE(sign.object().activeInHierarchy()) << "the next floor to build shows its goal";
    const PlayerManager& record = screens.run.record();

    // Every floor's tasks, as the table makes them for the floor's own row.
    auto& list = *row.object().GetComponent<TasksManager>();
    const std::vector<TaskToBildFloor> own = list.tasks;
    std::size_t most = 0;
    std::map<TaskType, float> longest;  // each floor task's target written longest
    std::vector<float> prices;
    for (std::size_t floor = 0; floor < record.slots.size(); ++floor) {
        list.tasks.clear();
        list.GenerateTasks(static_cast<std::int32_t>(floor));
        most = std::max(most, list.tasks.size());
        for (const TaskToBildFloor& task : list.tasks) {
            if (task.Type == TaskType::CASH) {
                prices.push_back(record.slots[floor].costToUnlock());
                continue;
            }
            const auto written = [](float v) { return NumberFormatter::ToString(v, false, false, false).size(); };
            auto [at, added] = longest.emplace(task.Type, task.ValueToCollect);
            if (!added && written(task.ValueToCollect) > written(at->second)) at->second = task.ValueToCollect;
        }
    }
    list.tasks = own;
    ASSERT_GT(most, 0u);
    ASSERT_FALSE(prices.empty());
    ASSERT_EQ(longest.size(), 2u) << "units and level goals";

    const auto languages = GameLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        screens.gm().optionsPopup->SelectLanguagePressed(static_cast<int>(i));
        screens.run.h.StepSeconds(0.5f);
        const std::string language = languages[i].jsonDatabase.string();
        const auto check = [&](const TaskToBildFloor& task) {
            const int met = static_cast<int>(most) - 1;
            fit.CheckWith(sign, BuySlotPanel::GoalSignText(met, static_cast<int>(most), BuySlotPanel::GoalWords(task, record)),
                          language);
        };
        for (const float price : prices) check(TaskToBildFloor("cash", TaskType::CASH, price, 0));
        for (const auto& [type, target] : longest) {
            for (std::size_t floor = 0; floor < record.slots.size(); ++floor) {
                check(TaskToBildFloor("floor", type, target, 0, static_cast<std::int32_t>(floor)));
            }
        }
        fit.EndFrame();
    }
    fit.ExpectNoMisfits();
}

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

// Every text shown on the main screen and over it, active or not.
std::vector<engine::Label*> ShownLabels(GameRun& run) {
    std::vector<engine::Label*> labels;
    run.h.engine().sceneRoot().GetComponentsInChildren(labels, true);
    run.h.engine().persistentRoot().GetComponentsInChildren(labels, true);
    std::erase_if(labels, [](const engine::Label* l) { return l->text().empty() || !l->object().activeInHierarchy(); });
    return labels;
}

// A tower late in the game, in every language: the first building's floors open one level
// short of their top with a long run of units made, the cash near the most the record holds
// and a heap of gold. Every text of the main screen fits, from the top of the tower down.
TEST(TextFit, TheMainScreenFitsAtBigNumbers) {
    Fitter fit;
    ASSERT_TRUE(fit.available()) << "the game's typeface is missing";
    GameRun run;
    run.h.Step();
    run.h.StepSeconds(3.5f);
    run.PassTheIntroductionAndFirstStage();
    PlayerManager& record = run.record();
    for (std::size_t floor = 0; floor + 1 < 10; ++floor) {
        record.slots[floor].isUnlocked = true;
        record.slots[floor].level = record.slots[floor].maxLevel() - 1;
        record.slotsCounter[floor] = 987654321;
    }
    record.cash = 3.3e38f;
    record.gold = 98765;
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();
    run.h.StepSeconds(2.0f);
    const auto languages = GameLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string language = languages[i].jsonDatabase.string();
        run.gm().optionsPopup->SelectLanguagePressed(static_cast<int>(i));
        run.h.StepSeconds(0.5f);
        for (float scroll : {-1e6f, 1e6f}) {
            run.gm().scrollView->ScrollBy(scroll);
            run.h.StepSeconds(1.5f);
            for (const engine::Label* label : ShownLabels(run)) fit.Check(*label, language);
        }
        // The badge of a renovation waiting out of sight, with each floor's name.
        engine::Object* notice = run.h.Find("Canvas/RenovationNotice/Text");
        ASSERT_NE(notice, nullptr);
        {
            ShownForNow shown(*notice);
            auto& text = *notice->GetComponent<engine::Label>();
            for (const Slot& floor : record.slots) {
                fit.CheckWith(text,
                              engine::Filled(StringLookup::Lookup("Renovation_readyNotice"),
                                             {StringLookup::Lookup(engine::UpperCase(floor.name()))}),
                              language);
            }
        }
        // The milestone card with each piece of each open floor, the sentence and the name.
        auto* card = BigUpgradeFloorsForAnimationPopup::instance;
        ASSERT_NE(card, nullptr);
        {
            ShownForNow shown(card->sentenceText->object());
            for (const FloorListEntry& row : run.gm().panels) {
                const SlotPanel* panel = row.slotPanel.get();
                if (panel == nullptr || panel->interior == nullptr || panel->slot == nullptr) continue;
                const auto& pieces = panel->interior->interiorObjects;
                for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
                    const std::string& name = pieces[piece]->nameKey();
                    fit.CheckWith(*card->sentenceText,
                                  InteriorElement::MilestoneSentence(*panel->slot, static_cast<int>(piece), name), language);
                    fit.CheckWith(*card->uiText, StringLookup::Lookup(name), language);
                }
            }
        }
        fit.EndFrame();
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
engine::Label* FirstRowCaption(const ListPopup& popup) {
    for (const auto& row : popup.panels) {
        if (row) return row->buyButton_text.get();
    }
    return nullptr;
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
    // A bought offer's cash button, until the popup is next opened.
    {"ManagersPanel_HiredText", {[](GameRun& r) { return FirstRowCaption(*r.gm().managersPopup); }}},
    {"UpgradesPanel_BoughtText", {[](GameRun& r) { return FirstRowCaption(*r.gm().upgreadePopup); }}},
    {"MainScreen_CannotSave", {[](GameRun& r) { return r.gm().saveProblemText.get(); }}},
    {"UpgradeEachFloor_Speed", {[](GameRun& r) { return r.gm().upgradeEachFloorPopup->profitValue.get(); }}},
    {"Goal_level", {[](GameRun& r) { return r.gm().panels[1].buySlotPanel->goalText.get(); }}},
    // In place of the price once no further contract is offered, in its smaller size.
    {"OfficePanel_NoFurtherContract", {[](GameRun& r) {
                                           engine::Label* price = r.gm().officePopup->levelPriceText.get();
                                           price->SetFontSize(OfficePopup::kNoticeFontSize);
                                           return price;
                                       },
                                       [](const std::string& value) { return value; }}},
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
    // Reduced motion switched on.
    {"OptionsPanel_on", {[](GameRun& r) { return r.gm().optionsPopup->reducedMotionValue.get(); }}},
    {"Leaderboard_Contract", {[](GameRun& r) { return FirstOf(r, &LeaderoardPanel::nameText); },
                              [](const std::string& value) { return value + " 88, 28/12/2026"; }}},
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
