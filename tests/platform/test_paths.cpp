// The data and content folders: overrides, environment and fallbacks.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullptr, unsets) one environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied because the pointer from getenv may not survive the setenv that
    // follows. The final 1 makes setenv replace an existing value.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Objects for the same variable must end in reverse order of creation, as nested scopes do, or
    // an older value would be put back too late.
    ~ScopedEnv() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set, which differs from set to "": the destructor unsets it
    // in the first case and restores "" in the second.
    std::optional<std::string> previous_;
};

class PathsTest : public ::testing::Test {
protected:
    // The overrides are static and would carry over from one test to the next; an empty path drops
    // them. The process id keeps runs in parallel apart, and the folder is removed first in case
    // an earlier process with the same id left one.
    void SetUp() override {
        root = fs::temp_directory_path() / ("storeys-paths-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        Paths::SetDataDirectory({});
        Paths::SetStateDirectory({});
        Paths::SetContentDirectory({});
    }
    void TearDown() override {
        Paths::SetDataDirectory({});
        Paths::SetStateDirectory({});
        Paths::SetContentDirectory({});
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(PathsTest, DataDirectoryPrefersOverrideThenXdgThenHomeAndIsCreated) {
    // HOME points into the test folder so that the fallback creates nothing in the real home. The
    // temporary path may die after this line, as setenv copies the value.
    ScopedEnv home("HOME", (root / "home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
        EXPECT_EQ(Paths::DataDirectory(), root / "xdg" / "storeys");
        EXPECT_TRUE(fs::is_directory(root / "xdg" / "storeys"));

        // An override is taken as it stands, without "storeys" added, and both missing levels are
        // created.
        Paths::SetDataDirectory(root / "override" / "deeper");
        EXPECT_EQ(Paths::DataDirectory(), root / "override" / "deeper");
        EXPECT_TRUE(fs::is_directory(root / "override" / "deeper"));
        Paths::SetDataDirectory({});
        EXPECT_EQ(Paths::DataDirectory(), root / "xdg" / "storeys");
    }
    // Unset, empty and relative all count as no value and lead to HOME. The cast gives the three
    // elements one type, without which the loop's list could not be deduced.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
        EXPECT_EQ(Paths::DataDirectory(), root / "home" / ".local" / "share" / "storeys")
            << (xdgValue ? xdgValue : "(unset)");
    }
}

// The window's place and the log live apart from the saves, under XDG_STATE_HOME.
TEST_F(PathsTest, StateDirectoryPrefersOverrideThenXdgStateThenHomeAndIsKeptApartFromTheData) {
    ScopedEnv home("HOME", (root / "home").c_str());
    // Set for the whole test, so that a mix-up of the two folders would show as a path under data.
    ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
    {
        ScopedEnv xdg("XDG_STATE_HOME", (root / "state").c_str());
        EXPECT_EQ(Paths::StateDirectory(), root / "state" / "storeys");
        EXPECT_TRUE(fs::is_directory(root / "state" / "storeys"));
        EXPECT_EQ(Paths::DataDirectory(), root / "data" / "storeys");
        // Unlike the XDG value, the override gets no "storeys" appended.
        Paths::SetStateDirectory(root / "chosen");
        EXPECT_EQ(Paths::StateDirectory(), root / "chosen");
        Paths::SetStateDirectory({});
    }
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_STATE_HOME", xdgValue);
        EXPECT_EQ(Paths::StateDirectory(), root / "home" / ".local" / "state" / "storeys")
            << (xdgValue ? xdgValue : "(unset)");
    }
}

TEST_F(PathsTest, UncreatableDataDirectoryIsLoggedAndStillReturned) {
    // A regular file where a parent folder is needed makes creation fail for every user, even one
    // whom permissions would not stop.
    const fs::path blocker = root / "file";
    { std::FILE* f = std::fopen(blocker.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    Paths::SetDataDirectory(blocker / "storeys");
    // Has to exist before DataDirectory is called, since that call tries to create the folder and
    // logs the warning.
    LogCapture log;
    EXPECT_EQ(Paths::DataDirectory(), blocker / "storeys");
    EXPECT_TRUE(log.Contains((blocker / "storeys").string(), LogLevel::Warning));
}

TEST_F(PathsTest, ContentDirectoryPrefersOverrideThenEnvironmentThenBuiltIn) {
    {
        ScopedEnv env("STOREYS_CONTENT_DIR", (root / "from-env").c_str());
        // The folder was never created, yet its path comes back unchanged: ContentDirectory does
        // not require a chosen folder to exist.
        EXPECT_EQ(Paths::ContentDirectory(), root / "from-env");
        Paths::SetContentDirectory(root / "override");
        EXPECT_EQ(Paths::ContentDirectory(), root / "override");
        Paths::SetContentDirectory({});
    }
    // Clears a value the shell may have set. The quoted name is the environment variable; the bare
    // one below is a macro fixed at build time.
    ScopedEnv env("STOREYS_CONTENT_DIR", nullptr);
    EXPECT_EQ(Paths::ContentDirectory(), fs::path(STOREYS_CONTENT_DIR));
}

// A build tree keeps content/ beside the program; a package (installed or unpacked into any
// root) keeps it under share/ beside bin/; without either the source tree serves.
TEST_F(PathsTest, ContentIsFoundBesideTheProgramThenUnderTheShareFolder) {
    ScopedEnv env("STOREYS_CONTENT_DIR", nullptr);
    const fs::path build = root / "build" / "apps" / "storeys";
    const fs::path bin = root / "pkg" / "usr" / "bin";
    const fs::path share = root / "pkg" / "usr" / "share" / "storeys" / "content";
    fs::create_directories(build / "content");
    fs::create_directories(bin);
    fs::create_directories(share);

    EXPECT_EQ(Paths::FindContentDirectory(build).found, build / "content");
    const Paths::ContentSearch installed = Paths::FindContentDirectory(bin);
    // Paths compare by their text, so the search must return usr/share/storeys/content itself and
    // not a form with ".." from bin.
    EXPECT_EQ(installed.found, share);
    // Stops the test before the index below could run past the end of the list.
    ASSERT_GE(installed.tried.size(), 2u);
    EXPECT_EQ(installed.tried[0], bin / "content");

    const Paths::ContentSearch neither = Paths::FindContentDirectory(root / "elsewhere");
    EXPECT_EQ(neither.found, fs::path(STOREYS_CONTENT_DIR));
    // Three places: content beside the program, the share folder, and the built-in path that was
    // found.
    EXPECT_EQ(neither.tried.size(), 3u);
}

TEST_F(PathsTest, AMissingChosenContentFolderIsTheOnlyPlaceTriedAndIsNamed) {
    const fs::path build = root / "build";
    // A usable folder beside the program, there to show that the search does not fall back to it
    // once a folder has been chosen.
    fs::create_directories(build / "content");
    ScopedEnv env("STOREYS_CONTENT_DIR", (root / "absent-env").c_str());
    // The variable stays set in both turns, so the second also shows that the override wins over
    // it.
    for (const bool overridden : {false, true}) {
        if (overridden) Paths::SetContentDirectory(root / "absent-option");
        const fs::path chosen = root / (overridden ? "absent-option" : "absent-env");
        const Paths::ContentSearch search = Paths::FindContentDirectory(build);
        EXPECT_TRUE(search.found.empty()) << chosen;
        EXPECT_EQ(search.tried, std::vector<fs::path>{chosen});
        EXPECT_NE(search.Failure().find(chosen.string()), std::string::npos) << search.Failure();
    }
}

}  // namespace
}  // namespace engine
