// Every text of every language fits the label that shows it: set in the game's own type at
// the label's size, a text may be drawn smaller to fit its box, but not below 70 % of its
// size, and no text of the main scene is set below 28 units on the 1080-wide canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/render_counters.h"
#include "platform/sdl/text_cache.h"
#include "popups/daily_reward_popup.h"
#include "popups/map_popup.h"
#include "popups/offline_earning.h"
#include "popups/options_popup.h"
#include "popups/repair_finish_popup.h"
#include "popups/tasks_popup.h"
#include "economy/string_lookup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/desktop/offscreen.h"
#include "tests/flow/game_run.h"
#include "text/localization_manager.h"

namespace {

constexpr float kLeastShare = 0.7f;
constexpr float kLeastSize = 28;

TEST(TextFit, EveryTextOfEveryLanguageFitsItsLabel) {
    desktop_test::Offscreen offscreen;
    engine::FontSet fonts;
    ASSERT_TRUE(fonts.available()) << "the game's typeface is missing";
    engine::RenderCounters counters;
    engine::TextCache texts(offscreen.renderer(), fonts, counters);

    GameRun run;
    run.h.Step();
    run.h.StepSeconds(3.5f);
    GameManager& gm = run.gm();
    run.record().GetSlot(0).level = 40;
    run.record().cash = 1e12f;
    gm.OnBuySlotButtonPressed(1);  // the renovation board of the second floor

    std::vector<std::string> misfits;
    const auto languages = GameLanguages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        gm.optionsPopup->SelectLanguagePressed(static_cast<int>(i));
        run.h.StepSeconds(0.5f);
        // The popups a newcomer meets, each set for its texts.
        SlotPanel& bar = *gm.panels[0].slotPanel;
        BuySlotPanel& shop = *gm.panels[1].buySlotPanel;
        gm.upgradeEachFloorPopup->Show(*bar.slot, bar.interior.get());
        gm.tasksPopup->Show(gm.panels[2].buySlotPanel->object().GetComponent<TasksManager>());
        gm.repairFinishPopup->ShowPopup(&shop, 100);
        gm.offlineEarningPopup->Initialize(123456.0f);
        gm.optionsPopup->ShowPopup();
        gm.mapPopup->ShowPopup();
        run.h.StepSeconds(0.5f);

        const auto measure = [&](const engine::Label* label) {
            const engine::Rect box = engine::WorldRectOf(label->object());
            const int size = static_cast<int>(std::lround(label->fontSize()));
            const engine::TextTexture& text =
                texts.Get(*label, size, label->wrap() ? std::max(static_cast<int>(box.w), 1) : 0);
            const float share = std::min({1.0f, box.w / static_cast<float>(std::max(text.width, 1)),
                                          box.h / static_cast<float>(std::max(text.height, 1))});
            std::ostringstream where;
            where << languages[i].jsonDatabase << " " << label->object().Path() << " '" << label->text() << "'";
            if (share < kLeastShare) {
                misfits.push_back(where.str() + " drawn at " + std::to_string(static_cast<int>(share * 100)) + " %");
            }
            if (label->fontSize() < kLeastSize) {
                misfits.push_back(where.str() + " set at " + std::to_string(size) + " units");
            }
        };
        std::vector<engine::Label*> labels;
        run.h.engine().sceneRoot().GetComponentsInChildren(labels, true);
        run.h.engine().persistentRoot().GetComponentsInChildren(labels, true);
        for (const engine::Label* label : labels) {
            if (label->text().empty() || !label->object().activeInHierarchy()) continue;
            measure(label);
        }
        // Every tutorial text in the guided steps' bubble and in both cards of the introduction.
        for (const char* path : {"Tutorial/Step/Bubble/Text", "TutorialPopup/BigCard/Text", "TutorialPopup/SmallCard/Text"}) {
            engine::Object* o = run.h.Find(path);
            ASSERT_NE(o, nullptr) << path;
            auto* label = o->GetComponent<engine::Label>();
            const std::string shown = label->text();
            for (int step = 0; step < 7; ++step) {
                label->SetText(StringLookup::Lookup("Tutorial_" + std::to_string(step)));
                measure(label);
            }
            label->SetText(shown);
        }
        texts.EndFrame();
        gm.upgradeEachFloorPopup->CloseButton_OnPressed();
        gm.tasksPopup->Hide();
        gm.repairFinishPopup->HidePopup();
        gm.optionsPopup->BackButtonPressed();
        gm.mapPopup->HidePopup();
        run.h.StepSeconds(0.5f);
    }
    std::sort(misfits.begin(), misfits.end());
    misfits.erase(std::unique(misfits.begin(), misfits.end()), misfits.end());
    std::string all;
    for (const auto& m : misfits) all += m + "\n";
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << all;
}

}  // namespace
