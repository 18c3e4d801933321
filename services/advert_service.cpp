// The service without adverts, and the installed service.
#include "services/advert_service.h"

#include <utility>

namespace {

class NoRewardedAdvert final : public RewardedAdvert {
public:
    void Load(Handlers handlers) override {
        // The failure is reported before Load() returns, so the caller's handler runs while it is
        // still inside its own call. An empty handler is skipped, since calling an empty
        // std::function throws.
        if (handlers.onFailedToLoad) handlers.onFailedToLoad("no advertising service on this device");
    }
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

AdvertService* g_service = nullptr;

AdvertService& NoService() {
    static AdvertService none;
    return none;
}

}  // namespace

std::unique_ptr<RewardedAdvert> AdvertService::CreateRewardedAdvert() { return std::make_unique<NoRewardedAdvert>(); }

AdvertService& AdvertService::current() { return g_service ? *g_service : NoService(); }
void AdvertService::Install(AdvertService* service) { g_service = service; }
void AdvertService::Uninstall(AdvertService* service) {
    // After B replaces A, a late Uninstall(A) leaves B in place, and Uninstall(B) falls back to
    // the advert-free service, not to A.
    if (g_service == service) g_service = nullptr;
}
