// libFuzzer entry point for the whole load: bytes decoded into a player record, the record
// fitted to the shipped catalogue, then the floor list built over it and the main screen
// refreshed and stepped, headless, under the sanitizers. Whatever a file holds, the game
// must refuse it or show it without undefined behaviour. Built with clang's
// -fsanitize=fuzzer (target fuzz_whole_load, preset "fuzz"); the replay program runs the same
// function over the corpus with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "persistence/record_codec.h"
#include "persistence/record_fit.h"
#include "persistence/settings_game.h"
#include "platform/harness.h"
#include "scenes/builders.h"

namespace {

// The main scene, started once with a new game; each input replaces its record.
struct World {
    engine::Harness h;
    World() {
        scenes::RegisterScenes();
        h.engine().LoadScene("Main");
        h.Step(3);
        if (GameManager::instance == nullptr || GameData::instance == nullptr) {
            std::fprintf(stderr, "whole-load fuzz: the main scene did not start\n");
            std::abort();
        }
    }

    void Show(std::unique_ptr<PlayerManager> record) {
        GameManager& gm = *GameManager::instance;
        gm.DestroySlotPanels();
        h.Step(1);  // the old rows go before the floors they show
        PlayerManager::SetInstance(std::move(record));
        PlayerManager::instance()->ReloadData();
        gm.CreateSlotPanels();
        gm.UpdateUI();
        h.Step(2);
        h.log().Clear();
    }
};

World& TheWorld() {
    static World world;
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    auto record = save::DecodePlayer(std::span<const std::uint8_t>(data, size));
    if (!record) return 0;
    const save::RecordFit fit = save::FitToCatalogue(**record, *GameData::instance);
    if (!fit.usable()) return 0;
    world.Show(std::move(*record));
    return 0;
}
