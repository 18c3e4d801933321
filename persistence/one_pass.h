// The game's two records straight to and from MS-NRBF bytes, in one pass that walks the
// field tables, with no object graph between.
//
// The writer gives exactly the bytes of the graph writer (and so of the platform
// serializer) for the same record. The reader takes exactly that layout: every class
// record where the platform puts it, with the members, types and ids it gives them. Any
// other file (another member order, records without member types, nulls, shared objects,
// other ids) is refused with a typed error, and is the graph reader's to read; no file the
// graph reader refuses is accepted here. Like the graph reader it checks every length
// against the bytes left before it allocates, uses no recursion and never reads past the
// end; it stops at the message end.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "economy/player_manager.h"
#include "persistence/nrbf/error.h"
#include "persistence/settings_game.h"

namespace save::one_pass {

std::vector<std::uint8_t> WritePlayer(const PlayerManager& record);
std::vector<std::uint8_t> WriteSettings(const SettingsGame& record);

nrbf::Result<std::unique_ptr<PlayerManager>> ReadPlayer(std::span<const std::uint8_t> bytes);
nrbf::Result<std::unique_ptr<SettingsGame>> ReadSettings(std::span<const std::uint8_t> bytes);

}  // namespace save::one_pass
