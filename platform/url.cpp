// Address validation and the opener the window installs.
#include "platform/url.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/log.h"

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

UrlOpener& CurrentOpener() {
    static UrlOpener opener;
    return opener;
}

// The address as it may appear in a log line: control characters shown as '?'.
std::string LogForm(std::string_view url) {
    std::string out(url.substr(0, 200));
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) schemeLength = 8;
    else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
    else return false;
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenURL: refused '" + LogForm(url) + "': only http:// and https:// addresses are opened");
        return false;
    }
    const UrlOpener& opener = CurrentOpener();
    if (!opener) {
        Log::Warning("OpenURL: there is no window to open '" + LogForm(url) + "' from");
        return false;
    }
    return opener(url);
}

void SetUrlOpener(UrlOpener opener) { CurrentOpener() = std::move(opener); }

}  // namespace engine
