// The receiver of the advert pause flag.
#include "services/ad_pause.h"

#include <utility>

namespace {

std::function<void(bool)>& Receiver() {
    static std::function<void(bool)> receiver;
    return receiver;
}

}  // namespace

void SetPauseBecauseAds(bool paused) {
    if (const auto& receiver = Receiver()) receiver(paused);
}

void SetPauseBecauseAdsReceiver(std::function<void(bool)> receiver) { Receiver() = std::move(receiver); }
