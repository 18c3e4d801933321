// The floor row's template and the interior templates it makes its interior from.
//
// A row is 1080 x 330: the building's wall behind, the floor's awning (tinted with the
// floor's colour) and name board on top, the icon with level, manager and booster badges on
// the left, the room with the interior pieces in the middle, and the production bar, time,
// upgrade button and produced-units counter on the right. The floor slab is at y 297.
#include <map>
#include <memory>
#include <string>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "floors/interior_element.h"
#include "floors/interior_element_ui.h"
#include "floors/interior_panel.h"
#include "floors/slot_panel.h"
#include "platform/animator.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

// Where the right-hand column begins.
constexpr float kRoomRight = 830;
constexpr float kFloorLine = 297;
constexpr float kMarkerWidth = 146, kMarkerHeight = 52;

struct Placement {
    float x, y, w, h;
};

// Where each piece stands in the room. Pieces on the floor stand on the floor line; the
// wall pieces hang in the upper band, so the markers of the two bands never meet.
Placement Floor(float centre, float w, float h) { return {centre - w / 2, kFloorLine - h, w, h}; }
Placement Wall(float centre, float w, float h) { return {centre - w / 2, 112 - h / 2, w, h}; }

// Floor pieces stand at four spots, wall pieces hang at three.
constexpr float kF1 = 322, kF2 = 467, kF3 = 612, kF4 = 757;
constexpr float kW1 = 392, kW2 = 540, kW3 = 688;

const std::map<std::string, Placement>& Placements() {
    static const std::map<std::string, Placement> placements{
        {"interior_bar_stools", Floor(kF1, 130, 100)},
        {"interior_bar_counter", Floor(kF2, 140, 96)},
        {"interior_bar_taps", Wall(kW1, 130, 80)},
        {"interior_bar_jukebox", Floor(kF3, 86, 120)},
        {"interior_bar_neon_sign", Wall(kW2, 140, 76)},
        {"interior_bar_pool_table", Floor(kF4, 140, 84)},
        {"interior_bar_stage", Wall(kW3, 140, 90)},

        {"interior_shop_shelves", Floor(kF1, 110, 120)},
        {"interior_shop_till", Floor(kF2, 130, 100)},
        {"interior_shop_racks", Floor(kF3, 120, 120)},
        {"interior_shop_mannequin", Floor(kF4, 70, 124)},
        {"interior_shop_fitting_room", Wall(kW1, 120, 90)},
        {"interior_shop_showcase", Wall(kW2, 140, 80)},
        {"interior_shop_chandelier", Wall(kW3, 110, 90)},

        {"interior_cinema_seats", Floor(kF1, 140, 78)},
        {"interior_cinema_screen", Wall(kW2, 150, 92)},
        {"interior_cinema_projector", Wall(kW1, 110, 80)},
        {"interior_cinema_popcorn", Floor(kF2, 90, 116)},
        {"interior_cinema_speakers", Floor(kF3, 74, 104)},
        {"interior_cinema_posters", Wall(kW3, 130, 90)},
        {"interior_cinema_vip_box", Floor(kF4, 130, 96)},

        {"interior_factory_bench", Floor(kF1, 130, 90)},
        {"interior_factory_conveyor", Floor(kF2, 140, 72)},
        {"interior_factory_press", Floor(kF3, 100, 120)},
        {"interior_factory_robot_arm", Floor(kF4, 110, 120)},
        {"interior_factory_crane", Wall(kW1, 140, 84)},
        {"interior_factory_furnace", Wall(kW2, 110, 90)},
        {"interior_factory_control_room", Wall(kW3, 140, 86)},

        {"interior_library_bookcase", Floor(kF1, 100, 124)},
        {"interior_library_reading_desk", Floor(kF2, 130, 98)},
        {"interior_library_lamp", Wall(kW1, 70, 90)},
        {"interior_library_globe", Floor(kF3, 76, 108)},
        {"interior_library_ladder", Floor(kF4, 80, 124)},
        {"interior_library_archive", Wall(kW2, 140, 80)},
        {"interior_library_dome", Wall(kW3, 140, 90)},

        {"interior_office_desk", Floor(kF1, 130, 88)},
        {"interior_office_computer", Wall(kW1, 110, 84)},
        {"interior_office_printer", Floor(kF2, 100, 92)},
        {"interior_office_water_cooler", Floor(kF3, 60, 124)},
        {"interior_office_meeting_table", Floor(kF4, 140, 86)},
        {"interior_office_server", Wall(kW2, 120, 90)},
        {"interior_office_lounge", Wall(kW3, 140, 80)},

        {"interior_icecream_freezer", Floor(kF1, 136, 90)},
        {"interior_icecream_counter", Floor(kF2, 130, 96)},
        {"interior_icecream_cone_stand", Floor(kF3, 70, 116)},
        {"interior_icecream_toppings", Wall(kW1, 130, 76)},
        {"interior_icecream_soft_serve", Wall(kW2, 100, 90)},
        {"interior_icecream_parlour_tables", Floor(kF4, 136, 92)},
        {"interior_icecream_sundae_bar", Wall(kW3, 140, 84)},

        {"interior_gym_mats", Wall(kW1, 130, 80)},
        {"interior_gym_dumbbells", Floor(kF2, 110, 110)},
        {"interior_gym_treadmill", Floor(kF3, 136, 104)},
        {"interior_gym_bench_press", Floor(kF4, 136, 92)},
        {"interior_gym_boxing_bag", Wall(kW2, 60, 92)},
        {"interior_gym_rowing", Floor(kF1, 136, 64)},
        {"interior_gym_sauna", Wall(kW3, 130, 90)},

        {"interior_radio_microphone", Floor(kF1, 64, 118)},
        {"interior_radio_mixer", Floor(kF2, 136, 92)},
        {"interior_radio_on_air_lamp", Wall(kW1, 130, 60)},
        {"interior_radio_turntables", Floor(kF3, 130, 88)},
        {"interior_radio_antenna", Floor(kF4, 90, 124)},
        {"interior_radio_studio_glass", Wall(kW2, 140, 90)},
        {"interior_radio_satellite", Wall(kW3, 100, 90)},

        {"interior_lab_flasks", Floor(kF1, 136, 94)},
        {"interior_lab_microscope", Floor(kF2, 72, 104)},
        {"interior_lab_centrifuge", Floor(kF3, 100, 96)},
        {"interior_lab_fume_hood", Wall(kW1, 120, 90)},
        {"interior_lab_laser", Wall(kW2, 140, 70)},
        {"interior_lab_reactor", Floor(kF4, 84, 124)},
        {"interior_lab_supercomputer", Wall(kW3, 130, 90)},
    };
    return placements;
}

// A piece the table does not know: floor spots first, then the wall ones.
Placement DefaultPlacement(std::size_t index) {
    constexpr float spots[] = {kF1, kF2, kF3, kF4, kW1, kW2, kW3};
    const float centre = spots[index % 7];
    return index % 7 < 4 ? Floor(centre, 110, 110) : Wall(centre, 110, 84);
}

Placement PlacementFor(const std::string& sprite, std::size_t index) {
    const auto& table = Placements();
    auto it = table.find(sprite);
    return it != table.end() ? it->second : DefaultPlacement(index);
}

// The marker bobs gently while the piece can be bought.
std::shared_ptr<AnimatorController> MarkerController(RectTransform* rect) {
    Ref<RectTransform> ref(rect);
    const float restY = rect->anchoredPosition->y;
    auto bob = [ref, restY](float dy) {
        if (auto* r = ref.get()) r->anchoredPosition.SetY(restY + dy);
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Idle";
    Clip idle;
    idle.tracks.push_back(Track{{{0, 0}}, bob});
    controller->states["Idle"] = idle;
    Clip available;
    available.duration = 0.9f;
    available.loop = true;
    available.tracks.push_back(Track{{{0, 0}, {0.45f, -8}, {0.9f, 0}}, bob});
    controller->states["Available"] = available;
    controller->transitions.push_back(Transition::OnTrigger("Idle", "Available", "PlayAvailableAnim"));
    controller->transitions.push_back(Transition::OnTrigger("Available", "Idle", "PlayIdleAnim"));
    return controller;
}

// The marker over a piece: a tag with the hammer, the level or price and a caption. The
// button is a bare child over the whole tag, so a closed marker is not drawn dimmed.
InteriorElementUI* BuildMarker(Object* piece, const Placement& p) {
    const float x = (p.w - kMarkerWidth) / 2;
    const float y = (p.h - kMarkerHeight) / 2;
    Object* marker = MakeBox(piece, "Marker", x, y, kMarkerWidth, kMarkerHeight);
    auto* ui = marker->AddComponent<InteriorElementUI>();
    marker->AddComponent<Image>()->sprite = "interior_marker";
    ui->panel = marker->AddComponent<FadeGroup>();
    ui->hammerIcon = "interior_hammer";
    // The hammer sits on the tag's corner like a sticker, so the price has the tag's whole
    // width: "$107.37Bi" stays readable on a tag no wider than the room allows.
    ui->icon = MakeImage(marker, "Icon", "interior_hammer", -4, -20, 32, 32);
    // One line at a readable size: the price or the level; the hammer says what it is for.
    ui->firstTextInfo = MakeLabel(marker, "First", "", 6, 3, kMarkerWidth - 12, 46, 28, palette::kInk,
                                  TextAlign::Center, true);
    ui->firstTextInfo->SetWrap(false);
    ui->secondTextInfo = MakeLabel(marker, "Second", "", 3, 29, kMarkerWidth - 6, 17, 28, palette::kMuted);
    ui->secondTextInfo->SetWrap(false);
    ui->secondTextInfo->object().SetActive(false);
    Object* hit = MakeFill(marker, "Button");
    ui->actionButton = hit->AddComponent<Button>();
    ui->actionButton->onClick += [ref = Ref<InteriorElementUI>(ui)] {
        if (auto* m = ref.get()) m->ActionButton_OnPressed();
    };
    auto* animator = marker->AddComponent<Animator>();
    animator->controller = MarkerController(marker->GetComponent<RectTransform>());
    ui->anim = animator;
    return ui;
}

// One interior template: the pieces of `design` in milestone order, each named by its
// display-name key, drawn with its own sprite, with a glint shown once it is bought and its
// marker.
Object* BuildInterior(Object* parent, const InteriorTemplate& design) {
    Object* root = MakeFill(parent, "Interior");
    auto* panel = root->AddComponent<InteriorPanel>();
    for (std::size_t i = 0; i < design.interiorObjects.size(); ++i) {
        const auto& piece = design.interiorObjects[i];
        const Placement p = PlacementFor(piece.sprite, i);
        Image* image = MakeImage(root, piece.name, piece.sprite, p.x, p.y, p.w, p.h);
        image->preserveAspect = true;
        auto* element = image->object().AddComponent<InteriorElement>();
        MakeImage(&image->object(), "Glint", "sparkle", p.w - 30, -6, 36, 36);
        InteriorElementUI* marker = BuildMarker(&image->object(), p);
        marker->interiorElement = element;
        element->interiorElementUI = marker;
        panel->interiorObjects.push_back(element);
    }
    return root;
}

// The pointing hand over an idle floor's icon: hidden, or bobbing while "isShowing".
std::shared_ptr<AnimatorController> TapHintController(FadeGroup* group, RectTransform* rect) {
    Ref<FadeGroup> groupRef(group);
    Ref<RectTransform> rectRef(rect);
    const Vec2 rest = rect->anchoredPosition;
    auto alpha = [groupRef](float a) {
        if (auto* g = groupRef.get()) g->alpha = a;
    };
    auto press = [rectRef, rest](float d) {
        if (auto* r = rectRef.get()) r->anchoredPosition = {rest.x + d, rest.y + d};
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->initialState = "Hidden";
    Clip hidden;
    hidden.tracks.push_back(Track{{{0, 0}}, alpha});
    hidden.tracks.push_back(Track{{{0, 0}}, press});
    controller->states["Hidden"] = hidden;
    Clip showing;
    showing.duration = 1.1f;
    showing.loop = true;
    showing.tracks.push_back(Track{{{0, 1}}, alpha});
    showing.tracks.push_back(Track{{{0, 0}, {0.35f, -14}, {0.55f, -14}, {1.1f, 0}}, press});
    controller->states["Showing"] = showing;
    controller->transitions.push_back(Transition::OnBool("Hidden", "Showing", "isShowing", true));
    controller->transitions.push_back(Transition::OnBool("Showing", "Hidden", "isShowing", false));
    return controller;
}

// Shows the speed-up words together with their bubble: the bubble's tint carries the
// alpha that the main-screen refresh sets.
class FollowImageAlpha : public Component {
public:
    Ref<Image> source;
    Ref<FadeGroup> target;
    void Update() override {
        if (source && target) target->alpha = source->color->a;
    }
};

FadeGroup* AddGroup(Object* o, float alpha) {
    auto* group = o->AddComponent<FadeGroup>();
    group->alpha = alpha;
    group->interactable = false;
    group->blocksRaycasts = false;
    return group;
}

void BuildLeftColumn(Object* row, SlotPanel* panel) {
    Button* icon = MakeButton(row, "Icon", "floor_bar", 52, 70, 164, 164);
    icon->object().GetComponent<Image>()->preserveAspect = true;
    panel->iconImage = icon;

    Object* speedUp = MakeBox(row, "SpeedUpEffect", 52, 70, 164, 164);
    auto* burst = speedUp->AddComponent<ParticleEffect>();
    burst->color = palette::kGold;
    burst->count = 10;
    burst->duration = 0.45f;
    burst->speed = 380;
    panel->speedUpEffect = burst;
    auto* tapSound = speedUp->AddComponent<AudioSource>();
    tapSound->clip = "tap";
    tapSound->volume = 0.5f;

    Image* manager = MakeImage(row, "ManagerIcon", "manager_portrait", 34, 60, 76, 76);
    panel->managerIcon = manager;

    Object* booster = MakeBox(row, "BoosterBadge", 178, 60, 68, 68);
    panel->adBoosterImage = AddGroup(booster, 0);
    MakeImage(booster, "Image", "icon_x2", 0, 0, 68, 68);

    Image* badge = MakeImage(row, "LevelBadge", "row_level_badge", 168, 168, 80, 80);
    panel->levelText = MakeLabel(&badge->object(), "Text", "1", 8, 16, 64, 48, 30, palette::kInk, TextAlign::Center, true);

    MakeImage(row, "MilestoneTrack", "progress_track", 44, 248, 196, 32);
    Image* fill = MakeImage(row, "MilestoneFill", "progress_fill_gold", 44, 248, 196, 32);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    panel->levelFill = fill;

    Object* hand = MakeBox(row, "TapHint", 70, 130, 88, 88);
    MakeImage(hand, "Hand", "row_tap_hand", 0, 0, 88, 88);
    auto* hint = hand->AddComponent<Animator>();
    hint->controller = TapHintController(AddGroup(hand, 0), hand->GetComponent<RectTransform>());
    panel->tapToGainMoney = hint;
}

// The speed-up bubble takes the band between the wall pieces' markers and the floor pieces'
// (bobbing included), left of the payouts, so it never hides a milestone or a payout.
constexpr float kBubbleX = 214, kBubbleY = 139, kBubbleWidth = 352, kBubbleHeight = 62;
constexpr float kWallMarkerBottom = 112 + kMarkerHeight / 2;
static_assert(kBubbleY >= kWallMarkerBottom, "the bubble stays below the wall pieces' markers");

void BuildHints(Object* row, SlotPanel* panel) {
    Image* bubble = MakeImage(row, "SpeedUpBubble", "speech_bubble_wide", kBubbleX, kBubbleY, kBubbleWidth,
                              kBubbleHeight, Color{1, 1, 1, 0});
    bubble->raycastTarget = false;
    panel->tapToSpeedUpDialog = bubble;
    Object* words = MakeBox(&bubble->object(), "TapToSpeedUp", 12, 4, kBubbleWidth - 24, 40);
    auto* wordsGroup = AddGroup(words, 0);
    Label* label = MakeLabel(words, "Text", "", 0, 0, kBubbleWidth - 24, 40, 28, palette::kInk, TextAlign::Center, true);
    label->SetWrap(false);
    panel->tapToSpeedUpText = wordsGroup;
    auto* follow = row->AddComponent<FollowImageAlpha>();
    follow->source = bubble;
    follow->target = wordsGroup;
}

void BuildRightColumn(Object* row, SlotPanel* panel) {
    MakeImage(row, "CycleTrack", "progress_track", 836, 68, 204, 56);
    Image* cycleFill = MakeImage(row, "CycleFill", "progress_fill", 836, 68, 204, 56);
    cycleFill->fillMethod = FillMethod::Horizontal;
    cycleFill->fillAmount = 0;
    panel->progressBarFill = cycleFill;
    // Amounts and times stay on one line, drawn a little smaller when long.
    panel->profitText = MakeLabel(row, "Profit", "", 846, 70, 184, 52, 30, palette::kWhite, TextAlign::Center, true);
    panel->profitText->SetWrap(false);

    MakeImage(row, "TimePill", "row_time_pill", 850, 128, 176, 36);
    MakeImage(row, "Clock", "icon_clock", 852, 126, 40, 40);
    panel->timeText = MakeLabel(row, "Time", "00:00:00", 892, 126, 134, 40, 28, palette::kWhite, TextAlign::Center, true);
    panel->timeText->SetWrap(false);

    Button* upgrade = MakeButton(row, "UpgradeButton", "button_primary", 836, 172, 204, 96, " ", 34);
    AddCannotAffordMark(upgrade, -18, -18, 52);
    panel->upgreadeButton = upgrade;
    panel->upgreadeCostText = upgrade->object().GetComponentInChildren<Label>(true);
    auto* effect = upgrade->object().AddComponent<ParticleEffect>();
    effect->color = palette::kGreen;
    panel->upgradeEffect = effect;

    // On the upgrade button's corner, clear of the time pill above it.
    Object* arrow = MakeBox(row, "UpgradeArrow", 994, 176, 42, 42);
    panel->upgradeArrow = AddGroup(arrow, 0);
    MakeImage(arrow, "Image", "icon_upgrades", 0, 0, 42, 42);

    // Above the floor slab, under the upgrade button.
    panel->counter = MakeLabel(row, "Counter", "", 776, 267, 260, 31, 28, palette::kInk, TextAlign::Center, true);
    panel->counter->SetWrap(false);
}

}  // namespace

Object* BuildSlotPanelRow(Object* parent) {
    Object* row = Object::Create("SlotPanel", parent);
    row->AddComponent<RectTransform>()->sizeDelta = {kCanvasWidth, kRowHeight};
    auto* panel = row->AddComponent<SlotPanel>();

    // Child 0 is the background; the interior goes in at position 1, under everything else.
    Object* background = MakeFill(row, "Background");
    background->AddComponent<Image>()->sprite = "row_wall";
    background->GetComponent<Image>()->raycastTarget = false;
    panel->slotImageBackgroundGO = background;

    Image* awning = MakeImage(row, "Awning", "row_fascia", 34, 0, kCanvasWidth - 68, 54);
    panel->floorImage = awning;
    Image* plate = MakeImage(row, "NamePlate", "row_name_plate", 300, 4, 480, 64);
    panel->nameText = MakeLabel(&plate->object(), "Text", "", 16, 2, 448, 54, 34, palette::kInk, TextAlign::Center, true);
    panel->nameText->SetWrap(false);  // a long name is drawn a little smaller, on one line

    BuildLeftColumn(row, panel);
    BuildHints(row, panel);
    BuildRightColumn(row, panel);

    // The payout floating up from the floor: gold on a dark tag, readable on every wall; right
    // of the speed-up bubble, which shows while a manager's payouts float up.
    Object* tag = MakeBox(row, "Payout", kBubbleX + kBubbleWidth, 150, kRoomRight - kBubbleX - kBubbleWidth, 64);
    panel->payoutTag = AddGroup(tag, 0);
    auto* tagImage = tag->AddComponent<Image>();
    tagImage->sprite = "row_time_pill";
    tagImage->raycastTarget = false;
    panel->payoutText = MakeLabel(tag, "Text", "", 10, 4, kRoomRight - kBubbleX - kBubbleWidth - 20, 56, 40,
                                  palette::kGold, TextAlign::Center, true);
    auto* coin = tag->AddComponent<AudioSource>();
    coin->clip = "coin";
    coin->volume = 0.4f;
    panel->coinSound = coin;
    auto* opening = row->AddComponent<AudioSource>();
    opening->clip = "buy";
    opening->volume = 0.5f;
    panel->openSound = opening;

    // One interior template per catalogue floor, so a row always draws the pieces its floor
    // counts; an empty list (no catalogue) is the setup error the row reports.
    if (GameData::instance != nullptr) {
        for (const SlotData& record : GameData::instance->slots) {
            std::shared_ptr<const InteriorTemplate> design = record.interior;
            if (!design) {
                panel->interiors.emplace_back();
                continue;
            }
            panel->interiors.emplace_back([design](Object* rowObject) { return BuildInterior(rowObject, *design); });
        }
    }
    return row;
}

}  // namespace scenes
