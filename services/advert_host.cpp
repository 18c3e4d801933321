// The installed advert host.
#include "services/advert_host.h"

#include "platform/seam.h"

namespace {

// Made on first use and never destroyed, so statics of other files may install in any order.
engine::InstalledSeam<AdvertHost>& Installed() {
    static auto* seam = new engine::InstalledSeam<AdvertHost>();
    return *seam;
}

}  // namespace

AdvertHost& AdvertHost::current() {
    static AdvertHost none;
    AdvertHost* host = Installed().get();
    return host ? *host : none;
}

void AdvertHost::Install(AdvertHost* host) { Installed().Install(host); }
void AdvertHost::Uninstall(AdvertHost* host) { Installed().Uninstall(host); }
