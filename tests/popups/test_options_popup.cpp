// The options popup in the running game: the link buttons, the notifications switch, the
// language buttons; the background music and the click sound under the sound switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/player_store.h"
#include "persistence/settings_game.h"
#include "platform/url.h"
#include "popups/no_advert_message.h"
#include "popups/options_popup.h"
#include "popups/url.h"
#include "tests/flow/game_run.h"

using namespace engine;

namespace {

constexpr const char* kPanel = "Popups/OptionsPopup/Panel";

std::string In(const char* child) { return std::string(kPanel) + "/" + child; }

// A game past its first-run welcome, with the options popup open.
void OpenOptions(GameRun& run) {
    // The wait covers the welcome, during which the bottom bar is not ready for a press. The
    // shorter wait after it covers the popup's fade-in.
    run.h.StepSeconds(4);
    ASSERT_TRUE(run.h.Press("Canvas/BottomBar/Options"));
    run.h.StepSeconds(0.25f);
}

FadeGroup& PopupFade(GameRun& run) { return *run.h.Find("Popups/OptionsPopup")->GetComponent<FadeGroup>(); }
const std::string& Sprite(GameRun& run, const char* child) {
    return run.h.Find(In(child))->GetComponent<Image>()->sprite;
}
AudioSource& Music(GameRun& run) { return *run.h.Find("BackgroundMusic")->GetComponent<AudioSource>(); }
AudioSource& Click(GameRun& run) { return *run.h.Find("ClickSound")->GetComponent<AudioSource>(); }

// Records what reaches the platform's opener while it lives.
struct RecordingOpener {
    std::vector<std::string> opened;
    bool answer = true;  // what the platform says: false when no browser could be opened
    RecordingOpener() {
        SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return answer;
        });
    }
    ~RecordingOpener() { SetUrlOpener({}); }
};

// Counts the settings records saved, and passes them on to the store below.
class CountingSettingsStore final : public SettingsStore {
public:
    // The store in use is taken before this one is installed. In the other order below_ would
    // refer to this object, and each call would pass itself on without end.
    CountingSettingsStore() : below_(SettingsStore::current()) { SettingsStore::Install(this); }
    ~CountingSettingsStore() override { SettingsStore::Uninstall(this); }
    bool Exists() override { return below_.Exists(); }
    std::unique_ptr<SettingsGame> Load() override { return below_.Load(); }
    void Save(const SettingsGame& record) override {
        // Notes the value at the moment of saving, because the settings record can change
        // afterwards.
        saved.push_back(record.isSound);
        below_.Save(record);
    }
    std::vector<bool> saved;  // isSound of each save

private:
    SettingsStore& below_;
};

std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    // Removes what an earlier process with the same id may have left. Only the path is returned,
    // and the directory itself is not created here.
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace

TEST(OptionsPopup, TheLinkButtonsHandTheirAddressesToTheOpenerAndNothingElseGetsThrough) {
    // Declared before the game so that it is destroyed after it, which keeps the opener valid for
    // the whole of the run.
    RecordingOpener opener;
    GameRun run;
    OpenOptions(run);
    ASSERT_TRUE(run.h.Press(In("HomePage")));
    ASSERT_TRUE(run.h.Press(In("Privacy")));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{STOREYS_WEBSITE_URL, STOREYS_PRIVACY_URL}));
    EXPECT_EQ(run.h.Text(In("HomePage")), "Website");
    EXPECT_EQ(run.h.Text(In("Privacy")), "Privacy");
    EXPECT_FALSE(run.gm().noAdvertMessage->shown()) << "nothing to say when the browser opened";

    // An address that is not a web page never reaches the browser.
    Url* link = run.h.Find(In("HomePage"))->GetComponent<Url>();
    // The component reads its address when pressed, so changing it now takes effect. The press
    // itself succeeds, and the refusal shows in the log and in the count staying at 2.
    link->urlAddress = "file:///etc/passwd";
    ASSERT_TRUE(run.h.Press(In("HomePage")));
    EXPECT_EQ(opener.opened.size(), 2u);
    EXPECT_TRUE(run.h.log().Contains("refused 'file:///etc/passwd'", LogLevel::Warning));
}

// Without a browser the player is told so, in their language, with the address to type.
TEST(OptionsPopup, ALinkThatNoBrowserCouldOpenSaysSoWithItsAddress) {
    RecordingOpener opener;
    opener.answer = false;
    GameRun run;
    OpenOptions(run);
    // The second link is pressed while the message of the first is still up, so this also checks
    // that the text is replaced by the newer address.
    for (const auto& [button, address] : {std::pair{"HomePage", STOREYS_WEBSITE_URL}, {"Privacy", STOREYS_PRIVACY_URL}}) {
        ASSERT_TRUE(run.h.Press(In(button)));
        EXPECT_TRUE(run.gm().noAdvertMessage->shown()) << button;
        EXPECT_EQ(run.h.Text("Popups/NoAdvertMessage/Text"), std::string("No web browser could be opened. The page is at") +
                                                                 "\n" + address)
            << button;
    }
    // The two waits bracket the display time: the message is still there after 3 seconds and gone
    // by 6.
    run.h.StepSeconds(3);
    EXPECT_TRUE(run.gm().noAdvertMessage->shown()) << "an address stays long enough to be read";
    run.h.StepSeconds(3);
    EXPECT_FALSE(run.gm().noAdvertMessage->shown());
}

TEST(OptionsPopup, TheNotificationsSwitchTurnsTheRecordsSettingOverSavesItAndShowsIt) {
    GameRun run;
    OpenOptions(run);
    ASSERT_TRUE(run.record().isNotification);
    EXPECT_EQ(Sprite(run, "Notifications"), "icon_notifications_on");
    EXPECT_EQ(run.h.Text(In("NotificationCaption")), "Notifications");

    ASSERT_TRUE(run.h.Press(In("Notifications")));
    EXPECT_FALSE(run.record().isNotification);
    EXPECT_EQ(Sprite(run, "Notifications"), "icon_notifications_off");
    // Loads the record again from the store instead of looking at the one in memory, so a switch
    // that changed the setting without saving it would fail here.
    EXPECT_FALSE(PlayerStore::current().Load()->isNotification) << "saved at once";

    ASSERT_TRUE(run.h.Press(In("Notifications")));
    EXPECT_TRUE(run.record().isNotification);
    EXPECT_TRUE(PlayerStore::current().Load()->isNotification);

    // A record changed elsewhere shows as it is at the next opening.
    run.record().isNotification = false;
    ASSERT_TRUE(run.h.Press(In("Back")));
    run.h.StepSeconds(0.25f);
    ASSERT_TRUE(run.h.Press("Canvas/BottomBar/Options"));
    EXPECT_EQ(Sprite(run, "Notifications"), "icon_notifications_off");
}

TEST(OptionsPopup, ChoosingTheSelectedLanguageStillReloadsRefreshesTheRowsAndCloses) {
    GameRun run;
    OpenOptions(run);
    const std::string rowName = "Canvas/FloorList/Viewport/Content/SlotPanel_Bar/NamePlate/Text";
    ASSERT_EQ(run.h.Text(rowName), "Bar");
    // The language does not change, so correct labels would look the same with or without a
    // refresh. Planting a wrong text in a row and in the title makes the refresh visible.
    run.h.Find(rowName)->GetComponent<Label>()->SetText("stale");
    run.h.Find(In("Title"))->GetComponent<Label>()->SetText("stale");
    // Installed after the popup has opened, so the one save counted below belongs to the language
    // button.
    CountingSettingsStore settings;

    ASSERT_TRUE(run.h.Press(In("Language0")));
    run.h.StepSeconds(0.25f);
    EXPECT_EQ(run.h.Text(rowName), "Bar");
    EXPECT_EQ(run.h.Text(In("Title")), "Options");
    EXPECT_EQ(settings.saved.size(), 1u);
    EXPECT_EQ(PopupFade(run).alpha, 0);
    EXPECT_FALSE(PopupFade(run).blocksRaycasts);
}

TEST(BackgroundMusic, WithSoundOffAtStartUpItPlaysMutedAndUnmutingResumesWhereItIs) {
    const auto dir = FreshDir("storeys-sound-off");
    {
        // The first game is there to save the sound setting as off. It is destroyed at the end of
        // its scope, before the second one reads the same directory.
        GameRun first({.dataDir = dir});
        OpenOptions(first);
        ASSERT_TRUE(first.h.Press(In("Sound")));
        ASSERT_FALSE(SettingsGame::instance()->isSound);
    }
    {
        GameRun second({.dataDir = dir});
        second.h.Step(3);
        AudioSource& music = Music(second);
        EXPECT_TRUE(music.isPlaying());
        EXPECT_TRUE(music.mute());
        // Muted music is still started once and keeps running. Because of that, unmuting later
        // needs no new start, and the count remains 1.
        EXPECT_EQ(music.playCount(), 1);
        EXPECT_EQ(Sprite(second, "Sound"), "icon_sound_off");

        OpenOptions(second);
        ASSERT_TRUE(second.h.Press(In("Sound")));
        EXPECT_FALSE(music.mute());
        EXPECT_EQ(music.playCount(), 1) << "unmuted, not started again";
        EXPECT_EQ(Sprite(second, "Sound"), "icon_sound_on");
    }
    std::filesystem::remove_all(dir);
}

TEST(BackgroundMusic, TwoPressesOfTheSoundButtonReturnToTheFirstStateAndSaveTwice) {
    GameRun run;
    OpenOptions(run);
    CountingSettingsStore settings;
    ASSERT_TRUE(run.h.Press(In("Sound")));
    EXPECT_TRUE(Music(run).mute());
    ASSERT_TRUE(run.h.Press(In("Sound")));
    EXPECT_FALSE(Music(run).mute());
    EXPECT_TRUE(SettingsGame::instance()->isSound);
    EXPECT_EQ(Sprite(run, "Sound"), "icon_sound_on");
    // One save for each press, with the value as it stood each time: the sound starts on, so the
    // first press saves false and the second true.
    EXPECT_EQ(settings.saved, (std::vector<bool>{false, true}));
}

TEST(ClickSound, PlaysFromItsStartAtEachRequestAndNotAtAllWithSoundOff) {
    GameRun run;
    OpenOptions(run);
    AudioSource& click = Click(run);
    // Opening the popup was itself a press that clicked, so the count is at least one already. The
    // exact number depends on the taps before it, so later checks are relative to it.
    const int atOpen = click.playCount();
    EXPECT_GE(atOpen, 1);
    EXPECT_TRUE(click.isPlaying());

    // A second click while the first still plays starts it again.
    ASSERT_TRUE(run.h.Press(In("Back")));
    EXPECT_EQ(click.playCount(), atOpen + 1);
    EXPECT_TRUE(click.isPlaying());

    run.h.StepSeconds(0.25f);
    ASSERT_TRUE(run.h.Press("Canvas/BottomBar/Options"));
    run.h.StepSeconds(0.25f);
    ASSERT_TRUE(run.h.Press(In("Sound")));
    // Read after the press that turned the sound off, so that it does not matter whether that
    // press still clicked. The two presses that follow must leave the count alone.
    const int silent = click.playCount();
    ASSERT_TRUE(run.h.Press(In("Back")));
    run.h.StepSeconds(0.25f);
    ASSERT_TRUE(run.h.Press("Canvas/BottomBar/Options"));
    EXPECT_EQ(click.playCount(), silent);
}
