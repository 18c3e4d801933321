// The advertising service as the advert manager sees it: rewarded adverts that load and
// show. This build has no advertising network; the service in use until one is installed
// has no adverts at all: every rewarded advert fails to load and never reports loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

class RewardedAdvert {
public:
    // Called on the main thread, possibly from inside Load(); either may be empty.
    struct Handlers {
        std::function<void()> onLoaded;
        std::function<void(const std::string& message)> onFailedToLoad;
    };

    virtual ~RewardedAdvert() = default;
    virtual void Load(Handlers handlers) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded advert; the caller checks IsLoaded() first.
    virtual void Show() = 0;
};

class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void Initialize() {}
    virtual std::unique_ptr<RewardedAdvert> CreateRewardedAdvert();

    // The installed service, or the one without adverts.
    static AdvertService& current();
    // The caller keeps ownership and uninstalls before it goes away; Uninstall ignores a
    // service that is not the installed one.
    static void Install(AdvertService* service);
    static void Uninstall(AdvertService* service);
};
