// The daily-reward popup built by its builder and driven through the harness: texts and
// tiles for today, the claim, and the closing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "economy/player_manager.h"
#include "economy/screen_hooks.h"
#include "economy/string_lookup.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "popups/daily_reward_popup.h"
#include "scenes/builders.h"

using namespace engine;

namespace {

// PopupScene installs fake texts and a counting screen hook, sets an empty player record and lets
// the harness load a scene holding the popup alone. The tests then press its button and step
// simulated time, reading results from labels, tile colours, the fade group and the player's gold.
// Texts, hooks and record are process-wide, so the scene object puts them in place before loading
// and takes them out when it ends.
class FakeTexts final : public StringLookup {
public:
    std::string StringForKey(const std::string& key) override {
        static const std::map<std::string, std::string> kTexts = {
            {"DailyRewardPopup_Title", "Daily reward"},
            {"DailyRewardPopup_Day", "Day"},
            {"DailyRewardPopup_ClaimButtonText", "Claim"}};
        auto it = kTexts.find(key);
        // An unknown key gives an empty text, so a label that asks for a wrong key fails the
        // comparison.
        return it == kTexts.end() ? std::string() : it->second;
    }
};

class CountingHooks final : public ScreenHooks {
public:
    void OnUpdateUI() override { ++refreshes; }
    int refreshes = 0;
};

constexpr const char* kPopup = "Canvas/DailyRewardPopup";
constexpr const char* kClaim = "Canvas/DailyRewardPopup/Panel/Claim";

class PopupScene {
public:
    // The members already exist when this body runs. The fakes and the record are in place before
    // LoadScene, so building the popup and its first frame can use them.
    PopupScene() {
        StringLookup::Install(&texts);
        ScreenHooks::Install(&hooks);
        PlayerManager::SetInstance(std::make_unique<PlayerManager>(PlayerManager::Empty{}));
        h.engine().RegisterScene("main", [this] {
            Object* canvas = Object::Create("Canvas");
            canvas->AddComponent<RectTransform>()->Stretch();
            popup = scenes::BuildDailyRewardPopup(canvas);
        });
        h.engine().LoadScene("main");
        h.Step();
    }
    // This body runs before the members are destroyed, so the hooks and texts are uninstalled
    // while they still exist.
    ~PopupScene() {
        PlayerManager::SetInstance(nullptr);
        ScreenHooks::Uninstall(&hooks);
        StringLookup::Uninstall(&texts);
    }

    FadeGroup& fade() { return *h.Find(kPopup)->GetComponent<FadeGroup>(); }
    Color TileColor(int day) {
        return h.Find(std::string(kPopup) + "/Panel/Days/Day" + std::to_string(day))->GetComponent<Image>()->color;
    }

    Harness h;
    FakeTexts texts;
    CountingHooks hooks;
    DailyRewardPopup* popup = nullptr;
};

}  // namespace

TEST(DailyRewardPopup, ShowsTheStreakWithTodayHighlightedAndTheClaimPaysAndCloses) {
    PopupScene s;
    ASSERT_NE(s.popup, nullptr);
    // The popup is built hidden and stays so until ShowPopup().
    EXPECT_FALSE(s.fade().interactable);
    EXPECT_EQ(s.fade().alpha, 0);
    ASSERT_TRUE(s.popup->IsDue());

    s.popup->ShowPopup();
    s.h.StepSeconds(0.25f);
    EXPECT_TRUE(s.fade().fullyOpen());
    EXPECT_EQ(s.h.Text(std::string(kPopup) + "/Panel/Title"), "Daily reward");
    EXPECT_EQ(s.h.Text(kClaim), "Claim");
    const char* amounts[] = {"5", "5", "10", "10", "15", "15", "30"};
    for (int day = 1; day <= 7; ++day) {
        const std::string tile = std::string(kPopup) + "/Panel/Days/Day" + std::to_string(day);
        EXPECT_EQ(s.h.Text(tile + "/Day"), "Day " + std::to_string(day));
        EXPECT_EQ(s.h.Text(tile + "/Amount"), amounts[day - 1]);
        // A new record starts the streak at day 1, so the other six tiles have the colour of days
        // to come.
        EXPECT_EQ(s.TileColor(day), day == 1 ? s.popup->todayColor : s.popup->comingDayColor) << day;
    }

    ASSERT_TRUE(s.h.Press(kClaim));
    EXPECT_EQ(PlayerManager::instance()->gold, 5);
    EXPECT_EQ(s.hooks.refreshes, 1);
    // No time has passed since the first press, so the fade-out has not finished; the popup must
    // refuse input as soon as the claim is made.
    EXPECT_FALSE(s.h.Press(kClaim));  // a second tap in the same moment pays nothing
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.fade().alpha, 0);
    EXPECT_FALSE(s.fade().blocksRaycasts);
    // The next reward counts from midnight, not from 24 hours after the claim: from noon that is
    // 43200 s.
    EXPECT_DOUBLE_EQ(s.popup->TimeLeftUntilNextReward(), 12 * 3600);  // claimed at noon

    // Nothing left today: the popup stays closed.
    s.popup->ShowPopup();
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.fade().alpha, 0);

    // Tomorrow day 1 shows as claimed and day 2 is today's.
    s.h.AdvanceClock(86400);
    s.popup->ShowPopup();
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.TileColor(1), s.popup->pastDayColor);
    EXPECT_EQ(s.TileColor(2), s.popup->todayColor);
    EXPECT_EQ(s.TileColor(3), s.popup->comingDayColor);
    ASSERT_TRUE(s.h.Press(kClaim));
    // 5 for day 1 and 5 for day 2. A total of 10 also confirms that the second tap and the showing
    // in between paid nothing.
    EXPECT_EQ(PlayerManager::instance()->gold, 10);
}

TEST(DailyRewardPopup, WithoutAPlayerRecordTheRewardStaysUnclaimed) {
    PopupScene s;
    // The record is taken away only after the scene is built, so the claim itself is what meets
    // the missing player.
    PlayerManager::SetInstance(nullptr);
    s.popup->ShowPopup();
    s.h.StepSeconds(0.25f);
    ASSERT_TRUE(s.h.Press(kClaim));
    EXPECT_TRUE(s.h.log().Contains("no player record", LogLevel::Warning));
    // The claim must not be marked as made when nobody was paid, so the reward is still due
    // although the popup closes below.
    EXPECT_TRUE(s.popup->IsDue());
    EXPECT_EQ(s.hooks.refreshes, 0);
    s.h.StepSeconds(0.25f);
    EXPECT_EQ(s.fade().alpha, 0);
}
