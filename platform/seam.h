// The installed implementation of an interface the lower layers call out through (the text
// lookup, the screen hooks, the save stores). Installs nest: uninstalling the newest brings
// back the one installed before it, so a test that installs its own does not leave the rest
// of the program without one.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class InstalledSeam {
public:
    // The newest installed, or null.
    T* get() const { return installed_.empty() ? nullptr : installed_.back(); }
    // Installing one that is already there moves it to the front.
    void Install(T* implementation) {
        if (implementation == nullptr) return;
        Uninstall(implementation);
        installed_.push_back(implementation);
    }
    // Removes this implementation wherever it stands; others stay as they were.
    void Uninstall(T* implementation) {
        auto it = std::find(installed_.rbegin(), installed_.rend(), implementation);
        if (it != installed_.rend()) installed_.erase(std::next(it).base());
        // The seams live for the whole run; an empty one holds no memory at exit.
        if (installed_.empty()) installed_.shrink_to_fit();
    }

private:
    std::vector<T*> installed_;
};

}  // namespace engine
