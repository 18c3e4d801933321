// The text lookup that the economy's composed texts call. The localisation manager
// implements it; with none installed every key reads as empty, so the economy runs alone.
#pragma once

#include <string>

class StringLookup {
public:
    virtual ~StringLookup() = default;

    // The text of `key` in the selected language; empty when the key is missing.
    virtual std::string StringForKey(const std::string& key) = 0;

    // Installs the lookup that economy texts use. The caller keeps ownership and
    // uninstalls it before it goes away; Uninstall ignores a lookup that is not installed.
    static void Install(StringLookup* lookup);
    static void Uninstall(StringLookup* lookup);
    static StringLookup* installed();

    // StringForKey of the installed lookup, or "" when none is installed.
    static std::string Lookup(const std::string& key);
};
