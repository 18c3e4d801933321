// The desktop's advertising service, our own and local: a rewarded advert is a "sponsored
// break", a full-window house card drawn by the game with a tip about the game, a five-second
// countdown and one button. "Skip" is there from the start and earns nothing; when the
// countdown ends it becomes "Collect reward", which earns the reward and closes the break.
// Like an advert on a phone, the break pauses the app while it shows (the game saves and
// its time stands still) and resumes it when it closes; the next break takes about a second
// to load. The banner is a house strip along the bottom of the window.
//
// The mode picks how the service behaves, so every failure of a real service can be played:
// ready (breaks load and show), none (a break never finishes loading), fail-load (every load
// fails), fail-show (breaks load, but showing one fails).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/adverts.h"
#include "platform/ref.h"

namespace engine {
class Object;
}

class SponsoredBreakService final : public engine::AdvertService {
public:
    enum class Mode { ready, none, failLoad, failShow };

    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kBreakSeconds = 5.0;
    // The banner strip's height; the main screen's bottom bar grows by as much.
    static constexpr float kBannerHeight = 140;

    explicit SponsoredBreakService(Mode mode = Mode::ready) : mode_(mode) {}
    ~SponsoredBreakService() override;

    // "ready", "none", "fail-load" or "fail-show".
    static std::optional<Mode> ParseMode(std::string_view text);
    Mode mode() const { return mode_; }

    void Initialize() override;
    std::unique_ptr<engine::RewardedAdvert> CreateRewardedAdvert() override;
    std::unique_ptr<engine::BannerAdvert> CreateBannerAdvert() override;

    // The object that draws the breaks and the banner (made on Initialize), or null.
    engine::Object* screen() const;

private:
    class Advert;
    class Banner;
    engine::Object* Screen();

    Mode mode_;
    engine::Ref<engine::Object> screen_;
};
