// Backups, setting aside unreadable files, and fitting loaded records to the catalogue.
#include "persistence/record_files.h"

#include <cstdio>
#include <system_error>

#include "economy/catalogue.h"
#include "economy/game_data.h"
#include "economy/player_manager.h"
#include "persistence/binary_serializer.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/log.h"

namespace save {
namespace {

// "20250101T120000Z": the current UTC time, for the names of files kept aside.
std::string UtcStamp() {
    const engine::DateTime now = engine::DateTime::UtcNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

}  // namespace

template <class T>
bool RecordFile<T>::Exists() const {
    return (!fileUnreadable_ && BinarySerializer::FileExists(name_)) ||
           (!backupUnreadable_ && BinarySerializer::FileExists(backupName()));
}

template <class T>
std::unique_ptr<T> RecordFile<T>::LoadOne(const std::string& file, bool& unreadable) {
    if (unreadable) return nullptr;
    auto loaded = BinarySerializer::TryLoad<T>(file);
    if (loaded.found == BinarySerializer::Found::Unreadable) SetAside(file, unreadable);
    return std::move(loaded.record);
}

template <class T>
std::unique_ptr<T> RecordFile<T>::Load() {
    const bool hadFile = !fileUnreadable_ && BinarySerializer::FileExists(name_);
    if (auto record = LoadOne(name_, fileUnreadable_)) return record;
    auto record = LoadOne(backupName(), backupUnreadable_);
    if (record && hadFile) engine::Log::Warning("Loaded " + name_ + " from its backup " + backupName());
    return record;
}

template <class T>
void RecordFile<T>::SetAside(const std::string& file, bool& unreadable) {
    const auto from = BinarySerializer::PathForFilename(file);
    std::string target = file + ".unreadable-" + UtcStamp();
    for (int n = 2; BinarySerializer::FileExists(target); ++n) target = file + ".unreadable-" + UtcStamp() + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(from, BinarySerializer::PathForFilename(target), ec);
    if (ec) {
        unreadable = true;
        engine::Log::Error("Cannot keep the unreadable " + file + " aside as " + target + ": " + ec.message() +
                           "; the next save replaces it");
        return;
    }
    engine::Log::Warning("Kept the unreadable " + file + " aside as " + target);
}

template <class T>
bool RecordFile<T>::Save(const T& record) {
    if (!fileUnreadable_ && BinarySerializer::FileExists(name_)) {
        std::string error;
        if (!engine::CopyFileAtomically(BinarySerializer::PathForFilename(name_),
                                        BinarySerializer::PathForFilename(backupName()), &error)) {
            engine::Log::Warning("Cannot keep a backup of " + name_ + ": " + error);
        } else {
            backupUnreadable_ = false;
        }
    }
    if (!BinarySerializer::Save(name_, record)) return false;
    fileUnreadable_ = false;
    return true;
}

template class RecordFile<PlayerManager>;
template class RecordFile<SettingsGame>;

std::string FitToCatalogue(PlayerManager& p, const GameData& catalogue) {
    std::string changed;
    auto note = [&changed](const std::string& what, std::size_t had, std::size_t now) {
        changed += (changed.empty() ? "" : ", ") + what + " " + std::to_string(had) + " -> " + std::to_string(now);
    };
    const auto floors = catalogue.slots.size();
    for (std::size_t i = 0; i < p.slots.size(); ++i) {
        const auto type = static_cast<std::size_t>(static_cast<std::uint32_t>(p.slots[i].type));
        if (type < floors) continue;
        if (i >= floors) {
            note("slots", p.slots.size(), i);
            p.slots.resize(i);
            break;
        }
        note("slots[" + std::to_string(i) + "].type", type, i);
        p.slots[i].type = static_cast<Slot::Type>(i);
    }
    if (p.slots.size() < floors) {
        note("slots", p.slots.size(), floors);
        for (std::size_t i = p.slots.size(); i < floors; ++i) p.slots.emplace_back(catalogue.slots[i].type);
    }
    auto grow = [&](auto& list, std::size_t size, auto value, const char* what) {
        if (list.size() >= size) return;
        note(what, list.size(), size);
        list.resize(size, value);
    };
    grow(p.slotsCounter, floors, 0, "slotsCounter");
    grow(p.buyButtonParamsToUnlock, floors, BuyButtonParamsToUnlock{}, "buyButtonParamsToUnlock");
    grow(p.managerIsBought, catalogue.managers.size(), false, "managerIsBought");
    grow(p.upgreadeIsBought, catalogue.upgreades.size(), false, "upgreadeIsBought");
    auto prices = [&](std::vector<float>& list, const auto& records, const char* what) {
        if (list.size() >= records.size()) return;
        note(what, list.size(), records.size());
        for (std::size_t i = list.size(); i < records.size(); ++i) list.push_back(records[i].cost);
    };
    prices(p.managersCost, catalogue.managers, "managersCost");
    prices(p.upgreadesCost, catalogue.upgreades, "upgreadesCost");
    prices(p.buildingMapCost, catalogue.buildingMapData, "buildingMapCost");
    if (p.buildingMapIsBought.size() < catalogue.buildingMapData.size()) {
        note("buildingMapIsBought", p.buildingMapIsBought.size(), catalogue.buildingMapData.size());
        for (std::size_t i = p.buildingMapIsBought.size(); i < catalogue.buildingMapData.size(); ++i) {
            p.buildingMapIsBought.push_back(catalogue.buildingMapData[i].isActive);
        }
    }
    return changed;
}

std::unique_ptr<PlayerManager> PlayerFileStore::Load() {
    auto record = file_.Load();
    if (record && GameData::instance) {
        const std::string changed = FitToCatalogue(*record, *GameData::instance);
        if (!changed.empty()) engine::Log::Warning(file_.name() + " did not fit the catalogue; completed " + changed);
    }
    return record;
}

}  // namespace save
