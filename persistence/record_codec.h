// The game's two records in MS-NRBF: the player record with its floors, and the settings
// record, mapped to and from object graphs and bytes.
//
// Writing gives exactly what the platform serializer writes for these classes. Reading maps
// members by name: a member the file lacks keeps its default, one the record does not know is
// skipped, and a member of the wrong kind, a root of another class or an object that contains
// its own container is a typed error.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "economy/player_manager.h"
#include "persistence/nrbf/error.h"
#include "persistence/nrbf/graph.h"
#include "persistence/settings_game.h"

namespace save {

nrbf::Graph PlayerToGraph(const PlayerManager& record);
nrbf::Graph SettingsToGraph(const SettingsGame& record);

nrbf::Result<std::unique_ptr<PlayerManager>> PlayerFromGraph(const nrbf::Graph& graph);
nrbf::Result<std::unique_ptr<SettingsGame>> SettingsFromGraph(const nrbf::Graph& graph);

// Straight from the record to bytes (one_pass.h); the same bytes as writing its graph.
std::vector<std::uint8_t> EncodePlayer(const PlayerManager& record);
std::vector<std::uint8_t> EncodeSettings(const SettingsGame& record);

// The layout the game writes is read in one pass (one_pass.h); any other file through its
// graph, which reads the game's own classes even from class records without member types.
nrbf::Result<std::unique_ptr<PlayerManager>> DecodePlayer(std::span<const std::uint8_t> bytes);
nrbf::Result<std::unique_ptr<SettingsGame>> DecodeSettings(std::span<const std::uint8_t> bytes);

}  // namespace save
