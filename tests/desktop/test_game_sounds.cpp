// Every sound the main scene asks for is one the game can play: a built-in one, since the
// game ships no sound files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/sdl/synth.h"
#include "platform/ui.h"
#include "tests/flow/game_run.h"

namespace {

TEST(GameSounds, EveryClipOfTheMainSceneIsBuiltInAndTheEffectsAreDistinct) {
    GameRun run;
    run.h.Step();
    run.h.StepSeconds(3.5f);
    std::vector<engine::AudioSource*> sources;
    run.h.engine().sceneRoot().GetComponentsInChildren(sources, true);
    ASSERT_FALSE(sources.empty());
    const auto& known = engine::BuiltInSounds();
    std::set<std::string> clips;
    for (const engine::AudioSource* source : sources) {
        EXPECT_NE(std::find(known.begin(), known.end(), source->clip), known.end())
            << source->object().Path() << " asks for '" << source->clip << "'";
        clips.insert(source->clip);
    }
    for (const char* effect : {"tap", "levelup", "click"}) EXPECT_EQ(clips.count(effect), 1u) << effect;
}

}  // namespace
