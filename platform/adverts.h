// The advertising service as the game sees it: rewarded adverts that load, show and report
// their events, and a banner at the bottom of the screen. A build installs the service it
// ships (the desktop's sponsored break); with none installed there are no adverts at all:
// every rewarded advert fails to load and a banner shows nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class RewardedAdvert {
public:
    // What the advert reports. Any may be empty. A service may call them on any thread and
    // from inside Load() or Show(); the caller hands them to the main thread itself.
    struct Handlers {
        std::function<void()> onLoaded;
        std::function<void(const std::string& message)> onFailedToLoad;
        std::function<void()> onOpening;
        std::function<void(const std::string& message)> onFailedToShow;
        std::function<void()> onUserEarnedReward;
        std::function<void()> onClosed;
    };

    virtual ~RewardedAdvert() = default;
    // Subscribes the handlers and starts loading.
    virtual void Load(Handlers handlers) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded advert; the caller checks IsLoaded() first. While it shows, the app is
    // paused as when it goes to the background, and resumed when the advert closes.
    virtual void Show() = 0;
};

class BannerAdvert {
public:
    virtual ~BannerAdvert() = default;
    virtual void Load() = 0;
    // Takes the banner off the screen for good.
    virtual void Destroy() = 0;
};

class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void Initialize() {}
    virtual std::unique_ptr<RewardedAdvert> CreateRewardedAdvert();
    // A banner of the standard size at the bottom of the screen.
    virtual std::unique_ptr<BannerAdvert> CreateBannerAdvert();

    // The newest installed service, or the one without adverts.
    static AdvertService& current();
    // The caller keeps ownership and uninstalls before it goes away; installs nest.
    static void Install(AdvertService* service);
    static void Uninstall(AdvertService* service);
};

}  // namespace engine
