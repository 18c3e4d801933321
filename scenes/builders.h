// The scene's builders: each creates a part of a scene under `parent`, wires the component
// fields of what it made, and returns the part's main component (or object).
//
// Layout: a 1080 x 1920 portrait canvas, origin top-left, y down (platform/ui.h). The main
// screen is a top bar (cash, gold; 150 high), the floor list (a scroll view between the
// bars), and a bottom bar (160 high, 300 while a banner shows under it). Popups sit above the main screen in the "Popups"
// object, each a full-canvas object with a fade group and a show/hide animator that starts
// hidden (alpha 0, not interactable, not blocking).
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

class SlotPanel;
class BuySlotPanel;
class UpgradeEachFloorPopup;
class TasksPopup;
class RepairFinishPopup;
class BigUpgradeFloorsForAnimationPopup;
class OfflineEarning;
class OptionsPopup;
class DailyRewardPopup;
class OfflineEarningDoubleAfterADSPopup;
class NoAdvertMessage;
class ManagersPopup;
class UpgreadePopup;
class LeaderboardPopup;
class ConfirmationPopup;
class OfficePopup;
class MapPopup;
class ChangeBuilding;
class AfterContractPopup;
class RandomBonusPopup;
class RandomBonus;
class GameManager;
class TutorialManager;
class TutorialPopup;

namespace scenes {

// Floor list items. Rows are 1080 wide and kRowHeight high; the list lays them out.
constexpr float kRowHeight = 330;
constexpr float kTopBarHeight = 150;
constexpr float kBottomBarHeight = 160;
// The strip of the building arrows under the top bar, once they show.
constexpr float kBuildingArrowsHeight = 116;

// A floor row (SlotPanel) with its widgets and its interior templates.
engine::Object* BuildSlotPanelRow(engine::Object* parent);
// A buy row (BuySlotPanel) with its renovation panel.
engine::Object* BuildBuySlotPanelRow(engine::Object* parent);

// Popups.
UpgradeEachFloorPopup* BuildUpgradeEachFloorPopup(engine::Object* parent);
TasksPopup* BuildTasksPopup(engine::Object* parent);
RepairFinishPopup* BuildRepairFinishPopup(engine::Object* parent);
BigUpgradeFloorsForAnimationPopup* BuildBigUpgradeFloorsForAnimationPopup(engine::Object* parent);
OfflineEarning* BuildOfflineEarningPopup(engine::Object* parent);
OptionsPopup* BuildOptionsPopup(engine::Object* parent);
// Object names: DailyRewardPopup/Panel/{Title, Days/Day1..Day7/{Day, Gold, Amount}, Claim}.
DailyRewardPopup* BuildDailyRewardPopup(engine::Object* parent);
// The doubled offline earnings, paying twice what `offline` holds.
OfflineEarningDoubleAfterADSPopup* BuildOfflineEarningDoubleAfterADSPopup(engine::Object* parent,
                                                                          OfflineEarning* offline);
// The two-second "no advert right now" message over the floor list.
NoAdvertMessage* BuildNoAdvertMessage(engine::Object* parent);
// Object names: {ManagersPopup, UpgreadePopup}/Panel/{Title, Close, Subtitle, EmptyList,
// List/Viewport/Content/{ManagerPanel_<index>, UpgreadePanel_<index>}/{BuyButton,
// BuyByGoldButton}}.
ManagersPopup* BuildManagersPopup(engine::Object* parent);
UpgreadePopup* BuildUpgreadePopup(engine::Object* parent);
// Object names: LeaderboardPopup/Panel/{Title, SignIn/List/Viewport/Content/Row..., NoSignIn/Text,
// Close}.
LeaderboardPopup* BuildLeaderboardPopup(engine::Object* parent);
// Object names: ConfirmationPopup/{SmallPanel/{Title, Text, No, Yes}, BigPanel/{Title, Text,
// Xp, No, Yes}}. Built above every popup that asks a question.
ConfirmationPopup* BuildConfirmationPopup(engine::Object* parent);
// Object names: OfficePopup/Panel/{Title, Close, Contracts, ProfitNow/Value, ProfitNext/Value,
// Price, ContractButton}, OfficePopup/ContractAnim (the contract animation's overlay).
OfficePopup* BuildOfficePopup(engine::Object* parent);
// Object names: MapPopup/Panel/{Title, Close, Map/Building<1..10>/{Picture, Owned/{Name,
// Floors, Income, Enter}, ForSale/{Name, Price, Buy}}, Map/Here<1..10>} (the frame of the
// building on screen). The scene hands it the question and the main screen.
MapPopup* BuildMapPopup(engine::Object* parent);
// The building arrows in a strip across the screen at `listTop`, hidden until they may be
// used: object "ChangeBuilding" (the strip, kBuildingArrowsHeight high) with {Left, Right,
// Plate/Number}. Whatever starts at the list's top moves below the strip on its onShown.
ChangeBuilding* BuildChangeBuilding(engine::Object* canvas, float listTop);
// Object names: AfterContractPopup/Panel/{Title, Reward1, Reward2, Reward3}.
AfterContractPopup* BuildAfterContractPopup(engine::Object* parent);
// The round button that opens `popup`, at (x, y) in `parent`; named "Leaderboard".
engine::Button* BuildLeaderboardButton(engine::Object* parent, LeaderboardPopup* popup, float x, float y);

// The random bonus's question. Object names: RandomBonusPopup/Panel/{Drone, Picture, Text, No, Yes}.
RandomBonusPopup* BuildRandomBonusPopup(engine::Object* parent);
// The random bonus over the floor list, which runs from `listTop` to `listBottom` on the
// canvas: object "RandomBonus" (the button) under "RandomBonusPayout". Built inactive; the
// caller hands it the question popup and activates it.
RandomBonus* BuildRandomBonus(engine::Object* canvas, GameManager* gm, float listTop, float listBottom);
// The guided tutorial's layer over every popup, its steps read from content/tutorial.json.
// Object names: Tutorial/{Background/{Top, Bottom, Left, Right}, Step/{Hand, Bubble/{Text, Hint}}}.
TutorialManager* BuildTutorialLayer(engine::Object* parent = nullptr);
// The introduction, built inactive. Object names: TutorialPopup/{Picture, BigCard/Text,
// SmallCard/Text, Dot_0..Dot_6, Hint}.
TutorialPopup* BuildTutorialPopup(engine::Object* parent = nullptr);
// Clouds and a bird drifting in the sky behind the tower ("SkyMovers").
void BuildSkyMovers(engine::Object* canvas, float listTop);

// The developer's aids (the cash button of the options popup, the controller's keys): only
// in a run started with --developer. Read when the main scene is built.
void SetDeveloperAids(bool on);
bool DeveloperAids();

// Whole scenes, registered with the engine under "Loading", "Main" and "Notice".
void BuildLoadingScene();
void BuildMainScene();
void RegisterScenes();
// The notice screen (object names: Notice/{Title, Text, Close}) shows the text set last; its
// button quits.
void SetNoticeText(const std::string& text);
void BuildNoticeScene();

// A popup's frame: a full-canvas object with a dimming backdrop, a fade group and a
// show/hide animator (hidden at start), and a centred panel of the given size. Returns the
// panel; the popup object is its parent.
engine::Object* MakePopupFrame(engine::Object* parent, const char* name, float panelWidth, float panelHeight);

}  // namespace scenes
