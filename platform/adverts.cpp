// The service without adverts, and the installed service.
#include "platform/adverts.h"

#include <utility>

#include "platform/seam.h"

namespace engine {
namespace {

class NoRewardedAdvert final : public RewardedAdvert {
public:
    void Load(Handlers handlers) override {
        if (handlers.onFailedToLoad) handlers.onFailedToLoad("no advertising service on this device");
    }
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class NoBannerAdvert final : public BannerAdvert {
public:
    void Load() override {}
    void Destroy() override {}
};

// Made on first use and never destroyed, so statics of other files may install in any order.
InstalledSeam<AdvertService>& Installed() {
    static auto* seam = new InstalledSeam<AdvertService>();
    return *seam;
}

}  // namespace

std::unique_ptr<RewardedAdvert> AdvertService::CreateRewardedAdvert() { return std::make_unique<NoRewardedAdvert>(); }
std::unique_ptr<BannerAdvert> AdvertService::CreateBannerAdvert() { return std::make_unique<NoBannerAdvert>(); }

AdvertService& AdvertService::current() {
    static AdvertService none;
    AdvertService* service = Installed().get();
    return service ? *service : none;
}

void AdvertService::Install(AdvertService* service) { Installed().Install(service); }
void AdvertService::Uninstall(AdvertService* service) { Installed().Uninstall(service); }

}  // namespace engine
