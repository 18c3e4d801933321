// Opening a web address in the player's browser.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Hands a web address to something that shows it; true when it was handed over.
using UrlOpener = std::function<bool(std::string_view url)>;

// True for http:// and https:// addresses (scheme in any case) with a host part and no
// control characters; nothing else is ever handed to an opener.
bool IsOpenableUrl(std::string_view url);

// Opens an acceptable address with the current opener and returns its answer; refuses any
// other with a warning and false. Without an opener (a run without a window) nothing can
// show it: a warning and false.
bool OpenURL(std::string_view url);

// Replaces the opener (the SDL backend hands addresses to SDL_OpenURL; tests record them);
// an empty function removes it. Main thread only.
void SetUrlOpener(UrlOpener opener);

}  // namespace engine
