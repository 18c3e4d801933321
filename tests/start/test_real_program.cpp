// The game's program against a server on 127.0.0.1 that this test starts: a remote document
// far deeper than any the game reads must neither crash the game nor fill its data directory,
// and what the game stores it reads again at the next start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "tests/support/local_http_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;  // the wait status
    std::string err;  // what it wrote on stderr
};

// The game, headless, for `seconds` of frames on `dataDir`, fetching from `url`.
Ran RunGame(const fs::path& dataDir, const std::string& url, const char* seconds = "3") {
    const fs::path errFile = dataDir.parent_path() / "stderr.txt";
    std::vector<std::string> args = {STOREYS_GAME, "--headless",  "--seconds",         seconds,
                                     "--scene",    "Main",        "--data-dir",        dataDir.string(),
                                     "--remote-config", url};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    Ran ran;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, STOREYS_GAME, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return ran;
    while (waitpid(pid, &ran.status, 0) < 0) {
    }
    ran.err = engine::ReadWholeFile(errFile).value_or("");
    return ran;
}

std::string Deep(int depth, bool objects) {
    if (!objects) return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(static_cast<std::size_t>(depth), '}');
}

}  // namespace

TEST(RealProgram, ADeeplyNestedRemoteDocumentIsRefusedAndTheStoredValuesStayReadable) {
    const fs::path work = fs::path(::testing::TempDir()) / ("deep-remote-" + std::to_string(::getpid()));
    fs::remove_all(work);
    const fs::path data = work / "data";
    fs::create_directories(data);
    {
        // A document the game can use first, so there is a last good value to keep.
        LocalHttpServer good({.body = R"({"Banner": true})"});
        const Ran ran = RunGame(data, good.Url());
        ASSERT_TRUE(WIFEXITED(ran.status) && WEXITSTATUS(ran.status) == 0) << ran.status << "\n" << ran.err;
    }
    for (const bool objects : {false, true}) {
        LocalHttpServer deep({.body = "{\"Banner\": false, \"x\": " + Deep(objects ? 40'000 : 100'000, objects) + "}"});
        const Ran ran = RunGame(data, deep.Url(), "20");
        ASSERT_TRUE(WIFEXITED(ran.status)) << "killed by signal " << WTERMSIG(ran.status) << "\n" << ran.err;
        EXPECT_EQ(WEXITSTATUS(ran.status), 0) << ran.err;
        EXPECT_NE(ran.err.find("nested more than"), std::string::npos) << ran.err;
        EXPECT_GE(deep.requests(), 1);
        const auto stored = engine::ReadWholeFile(data / "remote-config.json");
        ASSERT_TRUE(stored);
        EXPECT_LT(stored->size(), 1000u);
        EXPECT_NE(stored->find("\"Banner\":true"), std::string::npos) << "the last good value is kept: " << *stored;
    }
    // The next start reads what the game stored, without a word against it.
    LocalHttpServer none({.status = 500});
    const Ran next = RunGame(data, none.Url(), "1");
    EXPECT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0) << next.err;
    EXPECT_EQ(next.err.find("starting without stored values"), std::string::npos) << next.err;
    fs::remove_all(work);
}
