// The office popup's layout, its sign button, and the contract animation: the contract
// slides in and is signed and stamped, the tower's floors fold down to the ground floor, and
// the new profit multiplier fills the screen before the reward popup takes over.
#include <algorithm>
#include <memory>
#include <string>

#include "economy/string_lookup.h"
#include "platform/animator.h"
#include "popups/contract_panel.h"
#include "popups/office_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kPanelWidth = 900, kPanelHeight = 1400;

// The contract animation's moments, in seconds.
constexpr float kSheetIn = 0.35f;       // the sheet has slid in
constexpr float kSigned = 0.95f;        // the signature is written
constexpr float kStamped = 1.2f;        // the seal lands: the contract is performed here
constexpr float kSheetOut = 1.5f;       // the sheet has gone; the tower stands
constexpr float kFoldFrom = 1.55f;      // the floors start folding, the top one first
constexpr float kFoldEach = 0.12f;
constexpr float kFigureFrom = 2.1f;     // the new multiplier grows in
constexpr float kFigureFull = 2.45f;
constexpr float kFadeFrom = 2.75f;
constexpr float kDuration = 3.0f;       // the reward popup opens

constexpr int kTowerFloors = 6;
constexpr float kTowerFloorHeight = 110, kTowerWidth = 420;
constexpr float kTowerBottom = 1180;

constexpr float kTowerIconSize = 90;

// One floor of the folding tower: a slab in its kind's colour with the kind's picture.
struct TowerFloor {
    Ref<RectTransform> block, icon;
    Ref<FadeGroup> group;
};

// What the animation moves, made by the layout.
struct ContractScene {
    Ref<FadeGroup> popupGroup, panelGroup, overlayGroup;
    Ref<RectTransform> sheet, signatureMask, stamp, stampBox;
    Ref<Image> signature;
    Ref<FadeGroup> stampGroup, sheetGroup, towerGroup, figureGroup;
    std::vector<TowerFloor> towerFloors;  // the ground floor first
    Ref<Label> figure, figureCaption;
};

Track AlphaTrack(const Ref<FadeGroup>& group, std::vector<Keyframe> keys) {
    return Track{std::move(keys), [group](float v) {
                     if (auto* g = group.get()) g->alpha = v;
                 }};
}

Clip ContractClip(const ContractScene& s) {
    Clip clip;
    clip.duration = kDuration;
    // The popup keeps taking every tap; the office card gives way to the contract.
    clip.events.push_back({0, "", [s] {
                               if (auto* g = s.popupGroup.get()) {
                                   g->alpha = 1;
                                   g->interactable = false;
                                   g->blocksRaycasts = true;
                               }
                               if (auto* l = s.figureCaption.get()) l->SetText(StringLookup::Lookup("OfficePanel_ValueText"));
                           }});
    // The card comes back at the very end, under the popup's own fade, for the next opening.
    clip.tracks.push_back(AlphaTrack(s.panelGroup, {{0, 1}, {0.25f, 0}, {kDuration - 0.01f, 0}, {kDuration, 1}}));
    clip.tracks.push_back(AlphaTrack(s.overlayGroup, {{0, 0}, {0.2f, 1}, {kFadeFrom, 1}, {kDuration, 0}}));

    // The sheet slides up, is signed, stamped with a shake, and lifts away.
    const float sheetY = s.sheet->anchoredPosition->y;
    clip.tracks.push_back(Track{{{0, sheetY + 500}, {kSheetIn, sheetY}, {kStamped, sheetY}, {kSheetOut, sheetY - 260}},
                                [ref = s.sheet](float v) {
                                    if (auto* r = ref.get()) r->anchoredPosition.SetY(v);
                                }});
    const float sheetX = s.sheet->anchoredPosition->x;
    clip.tracks.push_back(Track{{{kStamped - 0.02f, sheetX}, {kStamped, sheetX + 14}, {kStamped + 0.05f, sheetX - 10},
                                 {kStamped + 0.1f, sheetX + 5}, {kStamped + 0.14f, sheetX}},
                                [ref = s.sheet](float v) {
                                    if (auto* r = ref.get()) r->anchoredPosition.SetX(v);
                                }});
    clip.tracks.push_back(AlphaTrack(s.sheetGroup, {{0, 1}, {kStamped + 0.1f, 1}, {kSheetOut, 0}}));
    clip.tracks.push_back(Track{{{0, 0}, {kSheetIn, 0}, {kSigned, 1}}, [ref = s.signature](float v) {
                                    if (auto* i = ref.get()) i->fillAmount = v;
                                }});
    // The seal falls from above the sheet, large, onto its corner.
    const Vec2 stampRest = s.stamp->anchoredPosition;
    const float stampSize = s.stamp->sizeDelta->x;
    clip.tracks.push_back(AlphaTrack(s.stampGroup, {{0, 0}, {kSigned, 0}, {kSigned + 0.05f, 1}}));
    clip.tracks.push_back(Track{{{0, 2.4f}, {kSigned, 2.4f}, {kStamped, 1}}, [ref = s.stamp, stampRest, stampSize](float k) {
                                    if (auto* r = ref.get()) {
                                        r->sizeDelta = {stampSize * k, stampSize * k};
                                        r->anchoredPosition = {stampRest.x - stampSize * (k - 1) / 2,
                                                               stampRest.y - stampSize * (k - 1) / 2};
                                    }
                                }});
    clip.events.push_back({kStamped, "ContractFunctionBackend_Caller", nullptr});

    // The tower folds down floor by floor, the top one first, onto its ground floor, which
    // stays: each floor flattens onto the one below and fades as it goes.
    clip.tracks.push_back(AlphaTrack(s.towerGroup, {{0, 0}, {kStamped + 0.05f, 0}, {kSheetOut, 1}}));
    for (int i = 1; i < static_cast<int>(s.towerFloors.size()); ++i) {
        const TowerFloor& floor = s.towerFloors[static_cast<std::size_t>(i)];
        const float bottom = kTowerBottom - kTowerFloorHeight * static_cast<float>(i);
        const float from = kFoldFrom + kFoldEach * static_cast<float>(kTowerFloors - 1 - i);
        clip.tracks.push_back(Track{{{0, kTowerFloorHeight}, {from, kTowerFloorHeight}, {from + kFoldEach, 0}},
                                    [floor, bottom](float h) {
                                        if (auto* r = floor.block.get()) {
                                            r->sizeDelta.SetY(h);
                                            r->anchoredPosition.SetY(bottom - h);
                                        }
                                        if (auto* r = floor.icon.get()) {
                                            const float size = std::min(kTowerIconSize, h);
                                            r->sizeDelta.SetY(size);
                                            r->anchoredPosition.SetY((h - size) / 2);
                                        }
                                    }});
        clip.tracks.push_back(AlphaTrack(floor.group, {{0, 1}, {from + kFoldEach * 0.5f, 1}, {from + kFoldEach, 0}}));
    }

    // The multiplier every floor earns from now on, big.
    clip.tracks.push_back(AlphaTrack(s.figureGroup, {{0, 0}, {kFigureFrom, 0}, {kFigureFull, 1}}));
    clip.tracks.push_back(Track{{{0, 60}, {kFigureFrom, 60}, {kFigureFull, 230}, {kFigureFull + 0.12f, 200}},
                                [ref = s.figure](float size) {
                                    if (auto* l = ref.get()) l->SetFontSize(size);
                                }});

    // Back at rest for the next opening; the reward popup comes in over the tower.
    clip.events.push_back({kDuration, "ShowPanelAfterContract_Caller", nullptr});
    clip.events.push_back({kDuration, "", [s] {
                               if (auto* g = s.popupGroup.get()) {
                                   g->alpha = 0;
                                   g->interactable = false;
                                   g->blocksRaycasts = false;
                               }
                               if (auto* g = s.panelGroup.get()) g->alpha = 1;
                               if (auto* g = s.overlayGroup.get()) g->alpha = 0;
                           }});
    return clip;
}

// The overlay the contract animation plays on; it takes no taps itself.
ContractScene BuildContractScene(Object* popup, OfficePopup* office) {
    ContractScene s;
    Object* overlay = MakeFill(popup, "ContractAnim");
    s.overlayGroup = AddHiddenGroup(overlay);

    // A dark stage, so the contract reads over the busy tower behind it.
    Image* stage = MakeFill(overlay, "Stage")->AddComponent<Image>();
    stage->color = {0.10f, 0.12f, 0.18f, 0.9f};

    Object* tower = MakeFill(overlay, "Tower");
    s.towerGroup = AddHiddenGroup(tower);
    MakeImage(tower, "Ground", "", (kCanvasWidth - 640) / 2, kTowerBottom, 640, 24, palette::kMuted);
    // The first building's kinds from the street up, in their own colours.
    struct Kind {
        const char* picture;
        Color colour;
    };
    const Kind kinds[kTowerFloors] = {{"floor_bar", {0.56f, 0.42f, 0.94f, 1}},   {"floor_shop", {1.0f, 0.62f, 0.11f, 1}},
                                      {"floor_cinema", {0.94f, 0.28f, 0.44f, 1}}, {"floor_factory", {0.55f, 0.59f, 0.64f, 1}},
                                      {"floor_library", {0.85f, 0.63f, 0.40f, 1}}, {"floor_office", {0.26f, 0.61f, 1.0f, 1}}};
    for (int i = 0; i < kTowerFloors; ++i) {
        Object* block = MakeBox(tower, "Floor" + std::to_string(i), (kCanvasWidth - kTowerWidth) / 2,
                                kTowerBottom - kTowerFloorHeight * static_cast<float>(i + 1), kTowerWidth,
                                kTowerFloorHeight);
        Image* slab = block->AddComponent<Image>();
        slab->color = kinds[i].colour;
        slab->raycastTarget = false;
        auto* group = block->AddComponent<FadeGroup>();
        group->blocksRaycasts = false;
        MakeImage(block, "Line", "", 0, kTowerFloorHeight - 8, kTowerWidth, 8, palette::kInk)->raycastTarget = false;
        Image* icon = MakeImage(block, "Icon", kinds[i].picture, 20, (kTowerFloorHeight - kTowerIconSize) / 2,
                                kTowerIconSize, kTowerIconSize);
        icon->raycastTarget = false;
        s.towerFloors.push_back({block->GetComponent<RectTransform>(), icon->object().GetComponent<RectTransform>(), group});
    }

    Object* figureBox = MakeBox(overlay, "Multiplier", 40, 400, kCanvasWidth - 80, 500);
    s.figureGroup = AddHiddenGroup(figureBox);
    s.figureCaption = MakeLabel(figureBox, "Caption", "", 0, 0, kCanvasWidth - 80, 110, 64, palette::kWhite,
                                TextAlign::Center, true);
    Label* figure = MakeLabel(figureBox, "Value", "", 0, 110, kCanvasWidth - 80, 320, 200, palette::kGold,
                              TextAlign::Center, true);
    figure->SetWrap(false);
    s.figure = figure;
    office->contractAnimMultiplierText = figure;

    Object* sheet = MakeBox(overlay, "Sheet", (kCanvasWidth - 440) / 2, 560, 440, 560);
    s.sheet = sheet->GetComponent<RectTransform>();
    s.sheetGroup = sheet->AddComponent<FadeGroup>();
    s.sheetGroup->blocksRaycasts = false;
    MakeImage(sheet, "Paper", "contract_document", 0, 0, 440, 560)->raycastTarget = false;
    Image* signature = MakeImage(sheet, "Signature", "contract_signature", 60, 380, 220, 92);
    signature->fillMethod = FillMethod::Horizontal;
    signature->raycastTarget = false;
    s.signature = signature;
    Object* stamp = MakeBox(sheet, "Stamp", 250, 330, 170, 170);
    s.stamp = stamp->GetComponent<RectTransform>();
    Image* seal = stamp->AddComponent<Image>();
    seal->sprite = "contract_stamp";
    seal->raycastTarget = false;
    s.stampGroup = AddHiddenGroup(stamp);
    return s;
}

}  // namespace

OfficePopup* BuildOfficePopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "OfficePopup", kPanelWidth, kPanelHeight);
    Object* popup = panel->parent();
    auto* office = popup->AddComponent<OfficePopup>();
    office->animator = popup->GetComponent<Animator>();
    auto* panelGroup = panel->AddComponent<FadeGroup>();

    office->title = MakeLabel(panel, "Title", "", 60, 15, 780, 110, 58, palette::kWhite, TextAlign::Center, true);
    Button* close = MakeButton(panel, "Close", "button_round", 830, -20, 120, 120);
    MakeImage(&close->object(), "Icon", "icon_cross", 20, 20, 80, 80);
    close->onClick += [office] { office->ExitButtonPressed(); };
    office->headingText = MakeLabel(panel, "Heading", "", 60, 150, 780, 100, 38, palette::kMuted);

    MakeImage(panel, "Icon", "floor_office", 80, 280, 130, 130);
    office->numberOfContracts_text =
        MakeLabel(panel, "ContractsCaption", "", 230, 280, 460, 130, 44, palette::kInk, TextAlign::Left);
    office->numberOfContracts_Value =
        MakeLabel(panel, "Contracts", "", 690, 280, 130, 130, 72, palette::kInk, TextAlign::Center, true);

    // The multiplier now and after the next contract, with an arrow between.
    Object* now = MakeBox(panel, "ProfitNow", 80, 450, 310, 230);
    MakeImage(now, "Card", "", 0, 0, 310, 230, palette::kSky);
    office->valueText_leftSide = MakeLabel(now, "Caption", "", 10, 10, 290, 70, 40, palette::kInk);
    office->profitText_leftSide = MakeLabel(now, "Value", "", 10, 80, 290, 130, 80, palette::kInk, TextAlign::Center, true);
    MakeLabel(panel, "Arrow", ">", 390, 450, 120, 230, 110, palette::kGreen, TextAlign::Center, true);
    Object* next = MakeBox(panel, "ProfitNext", 510, 450, 310, 230);
    MakeImage(next, "Card", "", 0, 0, 310, 230, palette::kGreen);
    office->valueText_rightSide = MakeLabel(next, "Caption", "", 10, 10, 290, 70, 40, palette::kWhite);
    office->profitText_rightSide =
        MakeLabel(next, "Value", "", 10, 80, 290, 130, 80, palette::kWhite, TextAlign::Center, true);

    // What a contract leaves untouched.
    office->youKeep_text = MakeLabel(panel, "YouKeep", "", 80, 720, 740, 70, 42, palette::kMuted, TextAlign::Left, true);
    MakeImage(panel, "BuildingsIcon", "icon_map", 100, 800, 90, 90);
    office->otherBuildings_text = MakeLabel(panel, "Buildings", "", 210, 800, 610, 90, 42, palette::kInk, TextAlign::Left);
    MakeImage(panel, "GoldIcon", "gold", 100, 910, 90, 80);
    office->goldCoins_text = MakeLabel(panel, "Gold", "", 210, 905, 610, 90, 42, palette::kInk, TextAlign::Left);

    // The price and the sign button: gold, tinted red while no contract may be signed.
    MakeImage(panel, "CashIcon", "cash", 180, 1030, 100, 100);
    office->levelPriceText = MakeLabel(panel, "Price", "", 290, 1030, 460, 100, OfficePopup::kPriceFontSize, palette::kInk,
                                       TextAlign::Left, true);
    Button* sign = MakeButton(panel, "ContractButton", "button_gold", 150, 1170, 600, 150);
    office->contractButton = sign;
    office->contractButtonText = MakeCaption(sign, 52, palette::kInk);

    auto* contract = popup->AddComponent<ContractPanel>();
    contract->office = office;
    office->contractPanel = contract;
    sign->onClick += [contract] { contract->OnContractButtonPressed(); };

    ContractScene scene = BuildContractScene(popup, office);
    scene.popupGroup = popup->GetComponent<FadeGroup>();
    scene.panelGroup = panelGroup;
    auto controller = MakeShowHideController(popup->GetComponent<FadeGroup>(), 0.2f);
    controller->states["ContractAnim"] = ContractClip(scene);
    controller->transitions.push_back(Transition::OnTrigger("", "ContractAnim", "ShowContractAnim"));
    controller->transitions.push_back(Transition::AtEnd("ContractAnim", "Idle"));
    popup->GetComponent<Animator>()->controller = controller;
    return office;
}

}  // namespace scenes
