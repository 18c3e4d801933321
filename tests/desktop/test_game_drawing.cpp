// The real game drawn the way the window draws it, frame after frame, keeping what did not
// change from one frame to the next, looks exactly like a full redraw of the same moment:
// floors producing, a popup opened and closed, the list scrolled, the managers' list
// opened and closed, and the clouds and the drone drifting by all along. A change the game makes without
// marking it would leave a stale picture here.
#include <gtest/gtest.h>

#include <string>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "platform/ui.h"
#include "tests/desktop/offscreen.h"
#include "tests/flow/game_run.h"

namespace {

using desktop_test::Offscreen;

TEST(GameDrawing, KeptDrawingsOfThePlayedGameLookLikeFullRedraws) {
    GameRun run;
    run.h.Step();
    run.h.StepSeconds(3.5f);
    run.PassTheIntroductionAndFirstStage();
    PlayerManager& record = run.record();
    for (std::size_t floor = 0; floor < 6; ++floor) {
        record.slots[floor].isUnlocked = true;
        record.slots[floor].level = 30;
        record.slots[floor].managerType = Slot::ManagerType::AutoRun;
        record.BoughtManager(static_cast<int>(floor));
    }
    record.cash = 1e15f;
    run.gm().DestroySlotPanels();
    run.gm().CreateSlotPanels();

    Offscreen tracked, whole;
    whole.canvas().SetAlwaysFull(true);
    // While a popup shows, what lies behind it holds still by design (its backdrop's
    // picture), so pictures are compared with no popup showing.
    const auto play = [&](int frames, const std::string& what, bool compare = true) {
        for (int i = 0; i < frames; ++i) {
            run.h.Step();
            tracked.Draw(run.h.engine());
        }
        if (!compare) return;
        whole.Draw(run.h.engine());
        const auto at = tracked.FirstDifference(whole);
        ASSERT_FALSE(at.has_value()) << what << ": pixel " << at->first << "," << at->second;
    };
    for (int round = 0; round < 6; ++round) play(20, "floors producing, round " + std::to_string(round));
    run.TapOn("Canvas/FloorList/Viewport/Content/SlotPanel_Bar/UpgradeButton");
    play(40, "the upgrade popup open", false);
    run.TapOn("Popups/UpgradeEachFloorPopup/Panel/CloseButton");
    play(40, "the upgrade popup closed");
    run.gm().scrollView->ScrollBy(700);
    play(30, "the list scrolled");
    run.TapOn("Canvas/BottomBar/Managers");
    play(40, "the managers' list", false);
    run.h.PressKey(engine::Key::Escape);
    play(40, "the managers' list closed");
    EXPECT_GT(tracked.counters().subtreesKept, 0u);
    EXPECT_LT(tracked.counters().objectsWalked, whole.counters().objectsWalked * 10)
        << "drawn every frame, the kept walk still reads fewer widgets than a full one every ten";
}

}  // namespace
