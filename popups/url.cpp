// The link button.
#include "popups/url.h"

#include "platform/log.h"
#include "platform/url.h"

// The log line appears only when the opener reports success.
void Url::OpenUrl() {
    if (engine::OpenURL(urlAddress)) engine::Log::Info("Opened the web address " + urlAddress);
}
