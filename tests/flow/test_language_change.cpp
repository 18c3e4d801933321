// A new language reaches every floor row, buy row and open popup through the localisation
// manager's event; a row that is gone no longer listens.
#include <gtest/gtest.h>

#include "economy/tasks_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "popups/offline_earning.h"
#include "popups/options_popup.h"
#include "popups/repair_finish_popup.h"
#include "popups/tasks_popup.h"
#include "popups/upgrade_each_floor_popup.h"
#include "tests/flow/game_run.h"
#include "text/localization_manager.h"

namespace {

// Each test gets its own fixture and so its own game, starting in English; a language chosen in
// one does not reach the next.
struct LanguageChange : ::testing::Test {
    GameRun run;
    void SetUp() override {
        run.h.Step();
        run.h.StepSeconds(3.5f);  // past the welcome
    }
    // Looks the row up on each call, so after the rows are rebuilt the helpers reach the new ones.
    // The index must hold a row of the kind asked for: in a new game floor 0 is open, while 1 and
    // 2 are still for sale.
    SlotPanel& floorRow(int index) { return *run.gm().panels[static_cast<std::size_t>(index)].slotPanel; }
    BuySlotPanel& buyRow(int index) { return *run.gm().panels[static_cast<std::size_t>(index)].buySlotPanel; }
    // A reference to the live event, so its size follows rows that come and go.
    engine::Event& languageEvent() { return LocalizationManager::instance->OnLanguageChanged; }
    std::string speedUpCaption(SlotPanel& row) {
        return row.tapToSpeedUpText->object().GetComponentInChildren<engine::Label>(true)->text();
    }
    // Picks a language the way a player does: the options popup's language button.
    void ChooseLanguage(int index) {
        // The wait after opening lets the popup fade in, so that its buttons take the press. Index
        // 0 is English and 1 is German in these tests.
        run.gm().optionsPopup->ShowPopup();
        run.h.StepSeconds(0.5f);
        ASSERT_TRUE(run.h.Press("Popups/OptionsPopup/Panel/Language" + std::to_string(index)));
        run.h.StepSeconds(0.5f);  // the popup closes
    }
};

}  // namespace

TEST_F(LanguageChange, ReachesEveryRowAndEveryOpenPopup) {
    GameManager& gm = run.gm();
    ASSERT_EQ(buyRow(1).nameText->text(), "Shop");
    // The three popups open before the language changes, so their new titles can come from the
    // change alone and not from being shown again.
    gm.upgradeEachFloorPopup->Show(*floorRow(0).slot, floorRow(0).interior.get());
    gm.tasksPopup->Show(buyRow(1).object().GetComponent<TasksManager>());
    gm.repairFinishPopup->ShowPopup(&buyRow(1), 100);
    ASSERT_EQ(gm.tasksPopup->title->text(), "Build the next floor");

    ChooseLanguage(1);

    EXPECT_EQ(speedUpCaption(floorRow(0)), "Tippen zum Beschleunigen!");
    EXPECT_EQ(buyRow(1).nameText->text(), "Laden");
    // Row 2 was not touched by the test, so it changes through its own listening.
    EXPECT_EQ(buyRow(2).nameText->text(), "Kino") << "rows of every floor, shown or not";
    EXPECT_EQ(gm.upgradeEachFloorPopup->title->text(), "Etage ausbauen");
    EXPECT_EQ(gm.tasksPopup->title->text(), "Nächste Etage bauen");
    EXPECT_EQ(gm.repairFinishPopup->title->text(), "Renovierung abschließen");
    EXPECT_EQ(gm.optionsPopup->_options_title->text(), "Optionen");
    auto sprite = [&](int i) -> std::string {
        return run.h.Find("Popups/OptionsPopup/Panel/Language" + std::to_string(i))->GetComponent<engine::Image>()->sprite;
    };
    EXPECT_EQ(sprite(1), "button_primary") << "the chosen language is marked";
    // The mark must also leave the old language, or two buttons would look chosen.
    EXPECT_EQ(sprite(0), "button_secondary");
}

TEST_F(LanguageChange, TheFixedTextsOfRowsTasksTheBoosterAndTheWelcomeBackFollowToo) {
    GameManager& gm = run.gm();
    ASSERT_EQ(gm.adBoosterTimerText->text(), "2x\nprofit");
    ChooseLanguage(1);
    // One frame, as the booster's label and the counter are checked after an update.
    run.h.Step();
    EXPECT_EQ(gm.adBoosterTimerText->text(), "2x\nGewinn");
    // rfind with position 0 tests for a prefix: it returns 0 when the text starts with the word,
    // whatever number follows.
    EXPECT_EQ(floorRow(0).counter->text().rfind("Zähler: ", 0), 0u) << floorRow(0).counter->text();
    // Opened after the change here, so this covers texts fetched when the popup fills its rows,
    // where the test above covers those already on screen.
    gm.tasksPopup->Show(buyRow(1).object().GetComponent<TasksManager>());
    run.h.Step();
    std::vector<engine::Label*> labels;
    gm.tasksPopup->object().GetComponentsInChildren(labels, true);
    std::string all;
    // The bar between labels keeps the end of one and the start of the next from forming a match
    // together.
    for (const engine::Label* label : labels) all += label->text() + "|";
    EXPECT_NE(all.find("Einheiten: "), std::string::npos) << all;
    // The English word must be gone from all labels; finding the German one alone would miss a row
    // left untranslated.
    EXPECT_EQ(all.find("Entity"), std::string::npos) << all;
    // Initialize sets the texts without displaying the popup, so they can be read at once.
    gm.offlineEarningPopup->Initialize(100);
    EXPECT_EQ(gm.offlineEarningPopup->titleText->text(), "Willkommen zurück!");
    EXPECT_EQ(gm.offlineEarningPopup->collectText_one->text(), "Einsammeln");
}

TEST_F(LanguageChange, ADestroyedRowListensNoMore) {
    GameManager& gm = run.gm();
    // Counts every listener, popups included, so the checks below work with differences and not a
    // fixed number.
    const std::size_t listeners = languageEvent().size();
    const std::size_t rows = gm.panels.size();
    gm.DestroySlotPanels();
    run.h.Step();  // the rows go at the end of the frame
    // Each panel accounts for one listener: fewer removed would mean a row that still listens
    // after it is gone.
    EXPECT_EQ(languageEvent().size(), listeners - rows);

    // Nothing calls into the rows that are gone (the sanitizer run would catch it), and the
    // rows made afresh hear the next change.
    ChooseLanguage(1);
    // These rows were built after the change to German, so they must read the current language
    // themselves; the event has already passed.
    gm.CreateSlotPanels();
    EXPECT_EQ(buyRow(1).nameText->text(), "Laden");
    ChooseLanguage(0);
    EXPECT_EQ(buyRow(1).nameText->text(), "Shop");
    // Back to the first count, so each new row listens once and none was left over or added twice.
    EXPECT_EQ(languageEvent().size(), listeners);
}
