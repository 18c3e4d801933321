// The widget gallery scene.
#include "apps/storeys/gallery.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"
#include "text/number_formatter.h"

namespace gallery {
namespace {

using namespace engine;
using scenes::MakeBox;
using scenes::MakeButton;
using scenes::MakeFill;
using scenes::MakeImage;
using scenes::MakeLabel;

constexpr float kTopBar = 150;
constexpr float kBottomBar = 230;
// Shared by the buy row and the floor rows.
constexpr float kRowHeight = 330;
constexpr Color kInk{0.184f, 0.2f, 0.259f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGoldTint{1, 0.82f, 0.25f, 1};

struct Kind {
    const char* name;
    const char* sprite;
    const char* wall;  // row background
};

// MakeFloorRow walks this table in order and starts again after the tenth kind, so its order is
// the order of the floors from the ground up.
constexpr std::array<Kind, 10> kKinds{{
    {"Bar", "floor_bar", "row_wall"},
    {"Shop", "floor_shop", "row_wall_peach"},
    {"Cinema", "floor_cinema", "row_wall_sky"},
    {"Factory", "floor_factory", "row_wall_mint"},
    {"Library", "floor_library", "row_wall_peach"},
    {"Office", "floor_office", "row_wall_sky"},
    {"Ice-cream parlour", "floor_icecream", "row_wall"},
    {"Gym", "floor_gym", "row_wall_mint"},
    {"Radio station", "floor_radio", "row_wall_peach"},
    {"Laboratory", "floor_lab", "row_wall_sky"},
}};

std::string Money(double amount) { return NumberFormatter::ToString(amount, true, true, false); }

// One floor row: a production cycle that fills the bar, and a running total that changes
// every frame.
class GalleryRow : public Component {
public:
    // MakeFloorRow fills these references in. Each is tested before use, so a row works without
    // the parts that were not set.
    Ref<Image> progressFill;
    Ref<Label> earnedText;
    Ref<Label> timeText;
    Ref<ParticleEffect> burst;
    Ref<AudioSource> coinSound;
    double profitPerSecond = 1;
    float cycleSeconds = 3;

    void Update() override {
        timer_ += Time::deltaTime();
        // Subtracts the cycle instead of setting zero, so the overshoot carries into the next one:
        // 3.02 seconds in a 3 second cycle leaves 0.02.
        if (timer_ >= cycleSeconds) timer_ -= cycleSeconds;
        // The total grows with every frame and does not wait for the bar to fill; the bar only
        // shows the rhythm.
        earned_ += profitPerSecond * Time::deltaTime();
        if (auto* fill = progressFill.get()) fill->fillAmount = timer_ / cycleSeconds;
        if (auto* label = earnedText.get()) label->SetText("<b>" + Money(earned_) + "</b>");
        if (auto* label = timeText.get()) {
            // Working in whole tenths cuts the digits off without rounding: 1.74 seconds left
            // gives 17 and shows as "1.7 s".
            const int tenths = static_cast<int>((cycleSeconds - timer_) * 10);
            label->SetText(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s");
        }
    }
    // A tap on the floor's icon pays a full cycle's worth at once and restarts the bar, however
    // far it was. Floor 2 earns 12 a second over 3 seconds, so a tap adds 36.
    void Collect() {
        earned_ += profitPerSecond * cycleSeconds;
        timer_ = 0;
        if (auto* b = burst.get()) b->Play();
        if (auto* s = coinSound.get()) s->Play();
    }

private:
    float timer_ = 0;
    double earned_ = 0;
};

// The screen's own behaviour: the cash counter, the buttons of the bars, the music.
class GalleryScreen : public Component {
public:
    // Set by the Make functions while the scene is built. The methods check each one, so a missing
    // part is skipped.
    Ref<Label> cashText;
    Ref<Label> goldText;
    Ref<Animator> popup;
    Ref<FadeGroup> boostBanner;
    Ref<AudioSource> music;
    Ref<AudioSource> click;
    Ref<AudioSource> levelUp;
    Ref<ParticleEffect> upgradeBurst;

    // The music starts here and not in MakeSound, which only sets the source up.
    void Start() override {
        Engine::Get().SetTargetFrameRate(60);
        Engine::Get().SetKeepScreenAwake(true);
        if (auto* m = music.get()) m->Play();
    }
    void Update() override {
        // Scaled by the frame time, so the counter grows by 1234.5 a second at any frame rate, or
        // 2469 with the boost on.
        cash_ += 1234.5 * Time::deltaTime() * (boosted_ ? 2 : 1);
        if (auto* label = cashText.get()) label->SetText(Money(cash_));
        if (auto* label = goldText.get()) label->SetText(std::to_string(gold_));
        if (auto* banner = boostBanner.get()) {
            const float target = boosted_ ? 1.0f : 0.0f;
            // Closes a share of the remaining gap each frame, so the banner fades quickly at first
            // and then gently. At 60 frames a second the share is about 0.13. The cap at 1 stops a
            // frame longer than an eighth of a second from overshooting.
            banner->alpha += (target - banner->alpha) * std::min(1.0f, Time::deltaTime() * 8);
        }
    }
    // Only sets a trigger; the popup's Animator does the moving. The trigger names must match the
    // ones that Animator knows.
    void ShowPopup() {
        Click();
        if (auto* a = popup.get()) a->SetTrigger("Show");
    }
    void HidePopup() {
        Click();
        if (auto* a = popup.get()) a->SetTrigger("Hide");
    }
    void Hire() {
        // The check keeps the gold from going below zero: 350 pays for 14 hires, after which it
        // stays at 0. The amount matches the "25" written on the popup's button.
        if (gold_ >= 25) gold_ -= 25;
        if (auto* s = levelUp.get()) s->Play();
    }
    // Shared by the bottom bar and the upgrade button of every floor row. The burst belongs to the
    // bottom bar's button, so it plays there whichever one was pressed.
    void Upgrade() {
        if (auto* s = levelUp.get()) s->Play();
        if (auto* b = upgradeBurst.get()) b->Play();
    }
    // Flips the flag only. Update reads it to double the income and to fade the banner in or out.
    void ToggleBoost() {
        Click();
        boosted_ = !boosted_;
    }
    void ExtraCash() {
        cash_ += 1e6;
        if (auto* s = levelUp.get()) s->Play();
    }
    // Mutes the source instead of stopping it, so the second press needs no new Play.
    void ToggleMusic() {
        Click();
        if (auto* m = music.get()) m->SetMute(!m->mute());
    }

private:
    void Click() {
        if (auto* c = click.get()) c->Play();
    }
    double cash_ = 1.25e6;
    int gold_ = 350;
    bool boosted_ = false;
};

// Each sound gets an object of its own under the parent, so that clip, volume and looping are set
// separately. Nothing plays until a caller asks.
AudioSource* MakeSound(Object* parent, const char* name, const char* clip, float volume = 1, bool loop = false) {
    Object* o = Object::Create(name, parent);
    auto* source = o->AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->loop = loop;
    return source;
}

// The effect fills its parent, so a burst made on a button covers that button. It is only prepared
// here; Collect or Upgrade plays it.
ParticleEffect* MakeBurst(Object* parent, Color color, int count = 14) {
    Object* o = MakeFill(parent, "Burst");
    auto* effect = o->AddComponent<ParticleEffect>();
    effect->color = color;
    effect->count = count;
    return effect;
}

// A progress bar: the track, the fill on top of it, and a label across both.
Image* MakeProgressBar(Object* parent, const char* name, const char* fillSprite, float x, float y, float w, float h,
                       float amount) {
    Object* bar = MakeBox(parent, name, x, y, w, h);
    bar->AddComponent<Image>()->sprite = "progress_track";
    // The track is decoration and takes no pointer hits.
    bar->GetComponent<Image>()->raycastTarget = false;
    Image* fill = MakeImage(bar, "Fill", fillSprite, 0, 0, w, h);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = amount;
    return fill;
}

void MakeTopBar(Object* root, GalleryScreen* screen) {
    Object* bar = MakeBox(root, "TopBar", 0, 0, kCanvasWidth, kTopBar);
    bar->AddComponent<Image>()->color = kInk;
    MakeImage(bar, "CashIcon", "cash", 28, 25, 100, 100);
    // Left empty because GalleryScreen::Update writes the amount every frame; the gold label works
    // the same way.
    screen->cashText = MakeLabel(bar, "Cash", "", 140, 20, 430, 110, 58, kWhite, TextAlign::Left, true);
    MakeImage(bar, "GoldIcon", "gold", 590, 25, 100, 100);
    screen->goldText = MakeLabel(bar, "Gold", "", 700, 20, 200, 110, 58, kWhite, TextAlign::Left, true);
    Button* options = MakeButton(bar, "Options", "button_round", 940, 15, 120, 120);
    MakeImage(&options->object(), "Icon", "icon_options", 20, 18, 80, 80);
    // The handler holds a Ref and not the bare pointer, so a click finds out whether the screen
    // still exists and does nothing if it is gone. The other handlers in this scene follow the
    // same pattern.
    options->onClick += [s = Ref<GalleryScreen>(screen)] {
        if (auto* g = s.get()) g->ToggleMusic();
    };
}

void MakeRoof(Object* content) {
    // The position is 0, 0 as for every row of the tower: the content's VerticalLayout stacks
    // them, so only the sizes matter here.
    Object* roof = MakeBox(content, "Roof", 0, 0, kCanvasWidth, 360);
    roof->AddComponent<Image>()->sprite = "roof";
    MakeLabel(roof, "Name", "GALLERY TOWER", 310, 50, 460, 104, 56, {1, 0.82f, 0.25f, 1}, TextAlign::Center, true);
    Object* spark = MakeBox(roof, "Spark", 748, 22, 64, 64);
    auto* tint = spark->AddComponent<SpriteTint>();
    tint->sprite = "sparkle";
    tint->color = kGoldTint;
}

void MakeBuyRow(Object* content) {
    Object* row = MakeBox(content, "BuyRow", 0, 0, kCanvasWidth, kRowHeight);
    row->AddComponent<Image>()->sprite = "buy_row";
    MakeImage(row, "Lock", "icon_lock", 390, 40, 110, 110);
    MakeLabel(row, "Title", "Next floor", 510, 50, 300, 90, 50, kInk, TextAlign::Left, true);
    Button* build = MakeButton(row, "Build", "button_primary", 340, 165, 400, 120, "Build  $5.00 Bi", 44);
    // The button also has no click handler, so enabling it alone would change just its look.
    build->interactable = false;  // not affordable yet: shows the dimmed look
}

// Floors count from 1. The value drives the whole row: its kind, income, cycle length, level and
// price, so that neighbouring rows look different.
void MakeFloorRow(Object* content, int floor, GalleryScreen* screen, AudioSource* coin) {
    // The kinds repeat every ten floors: floor 1 and floor 11 are both a Bar. A floor of 0 would
    // break the index.
    const Kind& kind = kKinds[(floor - 1) % kKinds.size()];
    Object* row = MakeBox(content, "Floor" + std::to_string(floor), 0, 0, kCanvasWidth, kRowHeight);
    auto* wall = row->AddComponent<Image>();
    wall->sprite = kind.wall;
    wall->raycastTarget = false;
    auto* behaviour = row->AddComponent<GalleryRow>();
    // Grows with the square of the floor: floor 1 earns 3 a second, floor 10 earns 300.
    behaviour->profitPerSecond = 3.0 * floor * floor;
    // Ranges from 1.5 to 6 seconds. Floor 10 leaves a remainder of 3, which gives 1.5 + 2.25 =
    // 3.75 seconds, so the bars do not run in step.
    behaviour->cycleSeconds = 1.5f + static_cast<float>(floor % 7) * 0.75f;

    Button* icon = MakeButton(row, "Icon", kind.sprite, 60, 50, 210, 210);
    behaviour->burst = MakeBurst(&icon->object(), kGoldTint);
    icon->onClick += [r = Ref<GalleryRow>(behaviour)] {
        if (auto* b = r.get()) b->Collect();
    };
    // One coin source serves all rows, so its object must outlive them; it belongs to the scene's
    // sounds, not to the row.
    behaviour->coinSound = coin;

    Object* number = MakeBox(&icon->object(), "Number", 140, 150, 76, 76);
    number->AddComponent<Image>()->sprite = "button_round";
    number->GetComponent<Image>()->color = {0.3f, 0.33f, 0.42f, 1};
    number->GetComponent<Image>()->raycastTarget = false;
    // Three digits need the smaller type to fit the 76 wide disc.
    MakeLabel(number, "Text", std::to_string(floor), 0, 0, 76, 76, floor < 100 ? 30 : 24, kWhite, TextAlign::Center,
              true);
    Label* name = MakeLabel(row, "Name", kind.name, 300, 38, 520, 70, 50, kInk, TextAlign::Left, true);
    // Keeps long names such as "Ice-cream parlour" on one line.
    name->SetWrap(false);
    behaviour->earnedText =
        MakeLabel(row, "Earned", "", 300, 108, 520, 64, 44, {0.165f, 0.549f, 0.341f, 1}, TextAlign::Left);
    behaviour->progressFill = MakeProgressBar(row, "Progress", "progress_fill", 300, 192, 500, 60, 0);
    // Uses the same rectangle as the progress bar, so the time left stands centred on it. A change
    // to one needs the same change to the other.
    behaviour->timeText = MakeLabel(row, "Time", "", 300, 192, 500, 60, 36, kWhite, TextAlign::Center, true);

    // The price climbs 15 percent a floor: floor 10 comes to 2.5 * 4.046, about 10.11.
    const std::string cost = Money(2.5 * std::pow(1.15, floor));
    Button* upgrade = MakeButton(row, "Upgrade", "button_primary", 830, 80, 210, 170, "Lv " + std::to_string(floor * 3) +
                                                                                     "\n" + cost, 36);
    // Every seventh floor cannot be afforded: the dimmed look.
    upgrade->interactable = floor % 7 != 0;
    upgrade->onClick += [s = Ref<GalleryScreen>(screen)] {
        if (auto* g = s.get()) g->Upgrade();
    };
}

// Fills the space between the two bars. The viewport is the window, and the content inside it
// stretches to its width and holds the rows that scroll. The ScrollView needs both references set.
void MakeTower(Object* root, GalleryScreen* screen, AudioSource* coin) {
    Object* tower = MakeBox(root, "Tower", 0, kTopBar, kCanvasWidth, kCanvasHeight - kTopBar - kBottomBar);
    auto* scroll = tower->AddComponent<ScrollView>();
    Object* viewport = MakeFill(tower, "Viewport");
    Object* content = Object::Create("Content", viewport);
    auto* contentRect = content->AddComponent<RectTransform>();
    contentRect->StretchWidth(0, 0);
    auto* layout = content->AddComponent<VerticalLayout>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = contentRect;
    MakeRoof(content);
    MakeBuyRow(content);
    // Built from the top down because the layout follows the order of creation: the highest floor
    // lands under the buy row and floor 1 rests on the ground.
    for (int floor = kFloorRows; floor >= 1; --floor) MakeFloorRow(content, floor, screen, coin);
    Object* ground = MakeBox(content, "Ground", 0, 0, kCanvasWidth, 360);
    ground->AddComponent<Image>()->sprite = "ground";
    // Must come last, once all the rows exist, or the later ones would not be placed.
    layout->Apply();
}

// Builds the buttons from a table, so most changes are made there. An entry without an action
// becomes a dimmed button with no handler.
void MakeBottomBar(Object* root, GalleryScreen* screen) {
    Object* bar = MakeBox(root, "BottomBar", 0, kCanvasHeight - kBottomBar, kCanvasWidth, kBottomBar);
    bar->AddComponent<Image>()->color = kInk;
    struct Entry {
        const char* name;
        const char* icon;
        const char* caption;
        void (GalleryScreen::*action)();
    };
    const Entry entries[] = {
        {"Managers", "icon_managers", "Managers", &GalleryScreen::ShowPopup},
        {"Upgrades", "icon_upgrades", "Upgrades", &GalleryScreen::Upgrade},
        {"Office", "icon_office", "Office", nullptr},
        {"Map", "icon_map", "Map", &GalleryScreen::ShowPopup},
        {"Boost", "icon_x2", "2x profit", &GalleryScreen::ToggleBoost},
        {"ExtraCash", "icon_extra_cash", "Extra cash", &GalleryScreen::ExtraCash},
    };
    // The count and the spacing belong to six entries, so a new one needs both changed.
    for (int i = 0; i < 6; ++i) {
        const Entry& e = entries[i];
        // Centres lie 180 apart: 90, 270, and so on up to 990. The button takes 70 to each side of
        // its centre and the caption 90, so the captions meet edge to edge.
        const float cx = 90 + 180.0f * i;
        Button* button = MakeButton(bar, e.name, "button_round", cx - 70, 24, 140, 140);
        MakeImage(&button->object(), "Icon", e.icon, 22, 20, 96, 96);
        MakeLabel(bar, std::string(e.name) + "Caption", e.caption, cx - 90, 168, 180, 50, 30, kWhite);
        if (e.action == nullptr) {
            button->interactable = false;  // locked for now: the dimmed look
            continue;
        }
        // The action is copied into the handler because the table is local and is gone by the time
        // of a click.
        button->onClick += [s = Ref<GalleryScreen>(screen), action = e.action] {
            if (auto* g = s.get()) (g->*action)();
        };
        // Recognised by its action, not its name. Only this button gets the badge and the burst
        // that GalleryScreen::Upgrade plays.
        if (e.action == &GalleryScreen::Upgrade) {
            MakeImage(&button->object(), "Badge", "badge_dot", 100, -6, 46, 46);
            screen->upgradeBurst = MakeBurst(&button->object(), {0.6f, 1, 0.7f, 1}, 18);
        }
    }
}

void MakeBoostBanner(Object* root, GalleryScreen* screen) {
    Object* banner = MakeBox(root, "BoostBanner", 240, kTopBar + 20, 600, 110);
    auto* group = banner->AddComponent<FadeGroup>();
    // Starts invisible; GalleryScreen::Update fades it in while the boost is on. The banner object
    // stays in place all the time, so it must not block clicks on the tower beneath it.
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    MakeImage(banner, "Back", "button_gold", 0, 0, 600, 110);
    MakeImage(banner, "Icon", "icon_x2", 20, 10, 90, 90);
    // The time is fixed text, and nothing counts it down.
    MakeLabel(banner, "Text", "<b>Double profit</b> <color=#1D589F>15:00</color>", 110, 0, 470, 100, 44, kInk);
    screen->boostBanner = group;
}

// The caller gives both the mark and the finished text, so it must keep them in agreement: nothing
// here compares the numbers.
void MakeTaskLine(Object* panel, float y, bool met, const std::string& text) {
    MakeImage(panel, met ? "Met" : "Unmet", met ? "icon_tick" : "icon_cross", 70, y, 64, 64);
    Label* label = MakeLabel(panel, "Task", text, 150, y, 700, 64, 38, kInk, TextAlign::Left);
    label->SetWrap(false);
}

void MakePopup(Object* root, GalleryScreen* screen) {
    Object* panel = scenes::MakePopupFrame(root, "Popup", 900, 1300);
    // MakePopupFrame returns the inner panel for the contents, while the Animator sits on its
    // parent. ShowPopup and HidePopup need that parent's Animator.
    Object* popup = panel->parent();
    screen->popup = popup->GetComponent<Animator>();
    MakeLabel(panel, "Title", "Managers", 60, 22, 700, 78, 52, kWhite, TextAlign::Left, true);
    // Overhangs the corner on purpose of its coordinates: 790 + 130 reaches 20 past the 900 wide
    // panel, and -20 lifts it above the top edge.
    Object* close = MakeBox(panel, "Close", 790, -20, 130, 130);
    close->AddComponent<Image>()->sprite = "icon_cross";
    close->AddComponent<Button>()->onClick += [s = Ref<GalleryScreen>(screen)] {
        if (auto* g = s.get()) g->HidePopup();
    };
    MakeImage(panel, "Portrait", "manager_portrait", 60, 150, 230, 230);
    MakeLabel(panel, "Name", "Ada Quill", 320, 170, 540, 70, 50, kInk, TextAlign::Left, true);
    MakeLabel(panel, "Role", "Runs the <color=#8E6CEF><b>Bar</b></color> by herself", 320, 245, 540, 110, 40, kInk,
              TextAlign::TopLeft);
    MakeLabel(panel, "About",
              "A manager keeps a floor producing while you are away. Hire one for every floor and the whole tower "
              "earns by itself; the first hires cost cash, the later ones <color=#E8A317><b>gold</b></color>.",
              70, 410, 770, 300, 38, kInk, TextAlign::TopLeft);
    MakeTaskLine(panel, 730, true, "Produce 10 units  <color=#0E9800><b>10/10</b></color>");
    MakeTaskLine(panel, 810, true, "Reach level 25  <color=#0E9800><b>25/25</b></color>");
    MakeTaskLine(panel, 890, false, "Earn $1.00 Mi  <color=#ff002b><b>$640,000</b></color>");
    // The fill is set by hand to match the unmet task above: 640,000 of a million is 0.64, and the
    // label over it says the same. A change to one of the three must reach the others.
    MakeProgressBar(panel, "Progress", "progress_fill_gold", 70, 1000, 760, 60, 0.64f);
    MakeLabel(panel, "Percent", "64 %", 70, 1000, 760, 60, 36, kInk, TextAlign::Center, true);
    // The button has no caption of its own: the word, the coin and the price are separate
    // children, so that the coin can stand between the texts.
    Button* hire = MakeButton(panel, "Hire", "button_gold", 70, 1120, 370, 130);
    MakeLabel(&hire->object(), "Text", "Hire", 40, 0, 170, 118, 46, kInk, TextAlign::Center, true);
    MakeImage(&hire->object(), "Gold", "gold", 200, 26, 70, 70);
    MakeLabel(&hire->object(), "Price", "25", 270, 0, 80, 118, 46, kInk, TextAlign::Left, true);
    hire->onClick += [s = Ref<GalleryScreen>(screen)] {
        if (auto* g = s.get()) g->Hire();
    };
    // Closes the popup in the same way as the cross in the corner, without touching the gold.
    Button* later = MakeButton(panel, "Later", "button_secondary", 460, 1120, 370, 130, "Later", 46);
    later->onClick += [s = Ref<GalleryScreen>(screen)] {
        if (auto* g = s.get()) g->HidePopup();
    };
}

// The screen component comes first because the parts store their references in it and their
// handlers point to it. The sounds come before the tower, whose rows need the coin. The rest goes
// from back to front: the sky behind everything, the popup made last and so on top.
void BuildGallery() {
    Object* root = Object::Create("Gallery");
    root->AddComponent<RectTransform>()->Stretch();
    auto* screen = root->AddComponent<GalleryScreen>();
    Object* sky = MakeFill(root, "Sky");
    sky->AddComponent<Image>()->color = {0.62f, 0.85f, 0.96f, 1};
    Object* sounds = Object::Create("Sounds", root);
    screen->music = MakeSound(sounds, "Music", "music", 0.35f, true);
    screen->click = MakeSound(sounds, "Click", "click", 0.8f);
    screen->levelUp = MakeSound(sounds, "LevelUp", "levelup", 0.7f);
    AudioSource* coin = MakeSound(sounds, "Coin", "coin", 0.6f);
    MakeTower(root, screen, coin);
    MakeTopBar(root, screen);
    MakeBottomBar(root, screen);
    MakeBoostBanner(root, screen);
    MakePopup(root, screen);
}

}  // namespace

// Only registers the builder under the scene's name. Nothing is created until the engine runs
// BuildGallery.
void RegisterGalleryScene() { Engine::Get().RegisterScene(kSceneName, BuildGallery); }

}  // namespace gallery
