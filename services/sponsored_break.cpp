// The sponsored break: the rewarded adverts and banner of the desktop's advertising service,
// and the card that shows them.
#include "services/sponsored_break.h"

#include <string>
#include <utility>
#include <vector>

#include "economy/string_lookup.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

using namespace engine;

constexpr Color kInk{0.184f, 0.200f, 0.259f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCream{1.0f, 0.965f, 0.898f, 1};

// One tip per house card: a picture of the screen it speaks of and its text.
struct Tip {
    const char* icon;
    const char* key;
};
// Show uses the icon and text of one entry together; the banner takes only the text.
constexpr Tip kTips[] = {
    {"icon_managers", "SponsoredBreak_Tip0"}, {"icon_upgrades", "SponsoredBreak_Tip1"},
    {"icon_x2", "SponsoredBreak_Tip2"},       {"icon_office", "SponsoredBreak_Tip3"},
    {"icon_map", "SponsoredBreak_Tip4"},      {"icon_extra_cash", "SponsoredBreak_Tip5"},
};

// Where an advert of the service stands; shared by the advert object the game holds and
// the screen that loads and shows it, so either may go first.
struct AdvertState {
    // An advert goes from Loading to Loaded, Showing and Spent, or straight from Loading to Spent
    // when the load fails. Only Loaded can be shown, and a spent advert needs another Load.
    enum class Status { Idle, Loading, Loaded, Showing, Spent };
    Status status = Status::Idle;
    bool failsToLoad = false;
    bool neverLoads = false;
    // In seconds of Time::realtimeSinceStartup, which is also the clock FinishLoads compares it
    // with.
    double loadDoneAt = 0;
    RewardedAdvert::Handlers handlers;
};

void Call(const std::function<void()>& f) {
    if (f) f();
}
void Call(const std::function<void(const std::string&)>& f, const std::string& message) {
    if (f) f(message);
}

Object* Box(Object* parent, const std::string& name, float x, float y, float w, float h) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
    return o;
}

Image* Picture(Object* parent, const std::string& name, const std::string& sprite, float x, float y, float w,
               float h) {
    auto* image = Box(parent, name, x, y, w, h)->AddComponent<Image>();
    image->sprite = sprite;
    // Pictures are decoration and leave taps to what lies beneath them.
    image->raycastTarget = false;
    return image;
}

Label* Text(Object* parent, const std::string& name, float x, float y, float w, float h, float size, Color color,
            bool bold) {
    auto* label = Box(parent, name, x, y, w, h)->AddComponent<Label>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    label->SetRichText(false);
    return label;
}

// The screen of the service: loads adverts on time, shows the break card and the banner.
class SponsoredBreakScreen final : public Component {
public:
    // These may outlive the objects they point to, so each use goes through get() and skips a part
    // that is gone.
    Ref<Object> card, banner;
    Ref<Image> tipIcon, barFill;
    Ref<Label> heading, tipText, secondsText, buttonText, bannerText;
    Ref<Button> button;

    // The list keeps only a weak pointer. When the game drops its advert during the load, the
    // entry is removed at the next update and no handler is called.
    void Watch(const std::shared_ptr<AdvertState>& advert) { loading_.push_back(advert); }

    // Must not be called while a break shows: the time scale saved below would then be 0 and the
    // game would stay frozen after closing. Advert::Show checks this through showing().
    void Show(const std::shared_ptr<AdvertState>& advert) {
        // A shared pointer, so the state and its handlers live until the break closes even if the
        // game drops the advert.
        showing_ = advert;
        advert->status = AdvertState::Status::Showing;
        elapsed_ = 0;
        const Tip& tip = kTips[Random::Range(0, static_cast<int>(std::size(kTips)))];
        if (auto* i = tipIcon.get()) i->sprite = tip.icon;
        // The texts in the language of this moment.
        if (auto* l = heading.get()) l->SetText(StringLookup::Lookup("SponsoredBreak_Title"));
        if (auto* l = tipText.get()) l->SetText(StringLookup::Lookup(tip.key));
        // Run before the card appears, so that the bar, seconds and button of the previous break
        // are not seen.
        ShowCountdown();
        if (auto* o = card.get()) o->SetActive(true);
        // The app is paused while the break shows, as when a phone's advert covers it: the
        // game saves, and its time stands still until the break closes.
        timeScaleBefore_ = Time::timeScale();
        Time::SetTimeScale(0);
        Engine::Get().NotifyPause(true);
        Call(advert->handlers.onOpening);
    }

    void ButtonPressed() {
        // Emptied before any handler runs, so a second press finds nothing to close and showing()
        // is already false for the handlers.
        auto advert = std::exchange(showing_, nullptr);
        if (!advert) return;
        // A press at 4.9 seconds closes the break without a reward; at 5.0 or later it earns one.
        const bool earned = elapsed_ >= SponsoredBreakService::kBreakSeconds;
        advert->status = AdvertState::Status::Spent;
        if (auto* o = card.get()) o->SetActive(false);
        Time::SetTimeScale(timeScaleBefore_);
        Engine::Get().NotifyPause(false);
        // The game runs again before the handlers are called, and the reward comes before the
        // closing, so onClosed can rely on it having been given.
        if (earned) Call(advert->handlers.onUserEarnedReward);
        Call(advert->handlers.onClosed);
    }

    void SetBannerShown(bool shown) {
        // A tip is drawn only when the strip is being shown; hiding it leaves the text as it is.
        if (auto* l = bannerText.get(); l && shown) {
            l->SetText(StringLookup::Lookup(kTips[Random::Range(0, static_cast<int>(std::size(kTips)))].key));
        }
        if (auto* o = banner.get()) o->SetActive(shown);
    }

    bool showing() const { return showing_ != nullptr; }

    void Update() override {
        FinishLoads();
        if (!showing_) return;
        // Unscaled time, because the time scale is 0 during a break and the scaled delta would
        // never move the countdown.
        elapsed_ += Time::unscaledDeltaTime();
        ShowCountdown();
    }

    // No handler is called here, so a break cut off this way earns nothing.
    void OnDestroy() override {
        // The engine goes while a break shows (the app quits): its time is given back.
        if (showing_) Time::SetTimeScale(timeScaleBefore_);
    }

private:
    void FinishLoads() {
        const double now = Time::realtimeSinceStartup();
        // Returning true takes the advert off the list. The locked pointer keeps its state alive
        // while a handler runs.
        std::erase_if(loading_, [now](const std::weak_ptr<AdvertState>& weak) {
            auto advert = weak.lock();
            // Drops adverts that are gone or have left Loading. An advert loaded twice stands in
            // the list twice; the first entry finishes it and the second is removed here.
            if (!advert || advert->status != AdvertState::Status::Loading) return true;
            // An advert that never loads stays listed, still Loading, until the game drops it.
            if (advert->neverLoads || now < advert->loadDoneAt) return false;
            if (advert->failsToLoad) {
                advert->status = AdvertState::Status::Spent;
                Call(advert->handlers.onFailedToLoad, "no sponsored break could be loaded");
            } else {
                // Set before the handler is called, so onLoaded already finds IsLoaded true and
                // may show the break.
                advert->status = AdvertState::Status::Loaded;
                Call(advert->handlers.onLoaded);
            }
            return true;
        });
    }

    void ShowCountdown() {
        const double total = SponsoredBreakService::kBreakSeconds;
        const double left = elapsed_ >= total ? 0 : total - elapsed_;
        // After 2 of 5 seconds the bar is filled to 0.4. The limit of 1 is needed because
        // `elapsed_` keeps growing until the button is pressed.
        if (auto* f = barFill.get()) f->fillAmount = static_cast<float>(elapsed_ >= total ? 1 : elapsed_ / total);
        if (auto* l = secondsText.get()) l->SetText(left > 0 ? std::to_string(static_cast<int>(left) + 1) : "");
        // Turns true at the same moment as the test in ButtonPressed, so the button offers the
        // reward exactly when a press would earn it.
        const bool done = left <= 0;
        if (auto* l = buttonText.get()) {
            l->SetText(StringLookup::Lookup(done ? "SponsoredBreak_Collect" : "SponsoredBreak_Skip"));
        }
        if (auto* b = button.get()) {
            if (auto* image = b->object().GetComponent<Image>()) image->sprite = done ? "button_primary" : "button_secondary";
        }
    }

    std::vector<std::weak_ptr<AdvertState>> loading_;
    std::shared_ptr<AdvertState> showing_;
    double elapsed_ = 0;
    float timeScaleBefore_ = 1;
};

// The whole-window card and the banner strip, under one object of the persistent tree.
SponsoredBreakScreen* BuildScreen() {
    Object* root = Object::Create("SponsoredBreak");
    root->DontDestroyOnLoad();
    root->AddComponent<RectTransform>()->Stretch();
    auto* screen = root->AddComponent<SponsoredBreakScreen>();

    // Below the main screen's bottom bar, which grows to make room while the banner is on;
    // made first, so that a break's card covers it.
    Object* banner = Box(root, "Banner", 0, kCanvasHeight - SponsoredBreakService::kBannerHeight, kCanvasWidth,
                         SponsoredBreakService::kBannerHeight);
    banner->AddComponent<Image>()->sprite = "banner_strip";
    Picture(banner, "Logo", "break_logo", 30, 15, 110, 110);
    screen->bannerText = Text(banner, "Text", 160, 10, 890, 120, 36, kInk, true);
    banner->SetActive(false);
    screen->banner = banner;

    Object* card = Object::Create("Card", root);
    card->AddComponent<RectTransform>()->Stretch();
    card->AddComponent<Image>()->color = kInk;  // covers the game and takes every tap
    screen->heading = Text(card, "Heading", 90, 110, 900, 120, 64, kWhite, true);
    Picture(card, "Poster", "break_card", 120, 280, 840, 1000);
    // The icon is only a first value; Show replaces it with that of the tip drawn.
    screen->tipIcon = Picture(card, "TipIcon", "icon_managers", 415, 430, 250, 250);
    Label* tip = Text(card, "Tip", 200, 800, 680, 400, 48, kInk, false);
    screen->tipText = tip;
    Picture(card, "Track", "progress_track", 190, 1370, 700, 64);
    // Has the same rectangle as the track and is made after it, so it covers the track as it
    // fills: at 0.4, 280 of the 700 units.
    Image* fill = Picture(card, "Fill", "progress_fill", 190, 1370, 700, 64);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    screen->barFill = fill;
    screen->secondsText = Text(card, "Seconds", 190, 1445, 700, 80, 48, kCream, true);
    Object* buttonObject = Box(card, "Button", 240, 1560, 600, 160);
    buttonObject->AddComponent<Image>()->sprite = "button_secondary";
    auto* button = buttonObject->AddComponent<Button>();
    screen->buttonText = Text(buttonObject, "Text", 10, 10, 580, 140, 52, kWhite, true);
    screen->button = button;
    // The click handler holds a Ref and not a bare pointer, so a click after the screen is gone
    // does nothing.
    Ref<SponsoredBreakScreen> self(screen);
    button->onClick += [self] {
        if (auto* s = self.get()) s->ButtonPressed();
    };
    card->SetActive(false);
    screen->card = card;

    return screen;
}

// Gives null both when the object is gone and when it has no such component, so callers need one
// test.
SponsoredBreakScreen* ScreenOf(const Ref<Object>& object) {
    return object ? object->GetComponent<SponsoredBreakScreen>() : nullptr;
}

}  // namespace

class SponsoredBreakService::Advert final : public RewardedAdvert {
public:
    // The service is held by reference and asked again in Load and Show, so it must outlive its
    // adverts.
    Advert(SponsoredBreakService& service) : service_(service) {}

    void Load(Handlers handlers) override {
        state_->handlers = std::move(handlers);
        state_->status = AdvertState::Status::Loading;
        // A load started at 12.0 seconds is finished by the first update at 13.0 or later, not by
        // a timer of its own.
        state_->loadDoneAt = Time::realtimeSinceStartup() + kLoadSeconds;
        state_->neverLoads = service_.mode() == Mode::none;
        state_->failsToLoad = service_.mode() == Mode::failLoad;
        // Screen() builds the screen if there is none yet, so loading works without Initialize.
        // With no engine running it gives null, and the failure is reported from within this call.
        if (SponsoredBreakScreen* screen = ScreenOf(service_.Screen())) {
            screen->Watch(state_);
        } else {
            Call(state_->handlers.onFailedToLoad, "the sponsored break has no screen to show on");
        }
    }

    bool IsLoaded() const override { return state_->status == AdvertState::Status::Loaded; }

    // Uses `screen_` directly, since a break that loaded already has its screen and a refusal
    // should not build one. A refused advert keeps its status, so one that was Loaded can be tried
    // again.
    void Show() override {
        SponsoredBreakScreen* screen = ScreenOf(service_.screen_);
        if (!IsLoaded() || screen == nullptr || screen->showing()) {
            Call(state_->handlers.onFailedToShow, "the sponsored break is not ready");
            return;
        }
        if (service_.mode() == Mode::failShow) {
            Call(state_->handlers.onFailedToShow, "the sponsored break could not be shown");
            return;
        }
        screen->Show(state_);
    }

private:
    SponsoredBreakService& service_;
    std::shared_ptr<AdvertState> state_ = std::make_shared<AdvertState>();
};

class SponsoredBreakService::Banner final : public BannerAdvert {
public:
    explicit Banner(SponsoredBreakService& service) : service_(service) {}
    // Dropping the banner hides the strip. This reaches the service, which must therefore still
    // exist.
    ~Banner() override { Destroy(); }

    void Load() override {
        // Returns without telling the game; `shown_` stays false, so a later Destroy does nothing.
        if (service_.mode() == Mode::failLoad || service_.mode() == Mode::none) return;
        if (SponsoredBreakScreen* screen = ScreenOf(service_.Screen())) screen->SetBannerShown(true);
        shown_ = true;
    }
    void Destroy() override {
        if (!shown_) return;
        shown_ = false;
        // Takes the existing screen only: Screen() here could build a new one just to hide its
        // strip.
        if (SponsoredBreakScreen* screen = ScreenOf(service_.screen_)) screen->SetBannerShown(false);
    }

private:
    SponsoredBreakService& service_;
    bool shown_ = false;
};

SponsoredBreakService::~SponsoredBreakService() = default;

// The match is exact, including case: "Ready" or an empty text gives nullopt, and the caller
// decides what follows.
std::optional<SponsoredBreakService::Mode> SponsoredBreakService::ParseMode(std::string_view text) {
    if (text == "ready") return Mode::ready;
    if (text == "none") return Mode::none;
    if (text == "fail-load") return Mode::failLoad;
    if (text == "fail-show") return Mode::failShow;
    return std::nullopt;
}

void SponsoredBreakService::Initialize() { Screen(); }

std::unique_ptr<RewardedAdvert> SponsoredBreakService::CreateRewardedAdvert() {
    return std::make_unique<Advert>(*this);
}

std::unique_ptr<BannerAdvert> SponsoredBreakService::CreateBannerAdvert() { return std::make_unique<Banner>(*this); }

// Only reports the screen and never builds it, unlike Screen().
Object* SponsoredBreakService::screen() const { return screen_.get(); }

// Builds the screen at most once per engine. Without a current engine it builds nothing and
// returns null, which callers must expect.
Object* SponsoredBreakService::Screen() {
    // The screen lives in the engine's persistent tree; a new engine (a new test) gets a new one.
    if (!screen_ && Engine::current() != nullptr) screen_ = &BuildScreen()->object();
    return screen_.get();
}
