// The link button.
#include "popups/url.h"

#include "economy/string_lookup.h"
#include "platform/log.h"
#include "platform/url.h"
#include "popups/no_advert_message.h"

// Tries the platform's opener first and stops there on success; on failure the message appears
// only while cannotOpenMessage still refers to something, with the address on a line below the
// text.
void Url::OpenUrl() {
    if (engine::OpenURL(urlAddress)) {
        engine::Log::Info("Opened the web address " + urlAddress);
        return;
    }
    if (auto* message = cannotOpenMessage.get()) {
        message->ShowText(StringLookup::Lookup("OptionsPanel_noBrowserText") + "\n" + urlAddress,
                          NoAdvertMessage::kLongSeconds);
    }
}
