// The task table of the locked floors and the making of a floor's task list.
#include "economy/tasks_manager.h"

#include "economy/player_manager.h"
#include "platform/object.h"

namespace {

// One task of the table: its kind, target and how many floors below it looks.
struct TaskRow {
    TaskType type;
    float value;  // the target; unused for cash, whose target is the row's price
    std::int32_t below;
};

constexpr TaskRow kCash{TaskType::CASH, 0, 0};
// `below` counts down from the floor being sold, so in row 2 Units(100, 2) asks for 100 units of
// floor 0 and Units(10, 1) for 10 of floor 1.
constexpr TaskRow Units(float value, std::int32_t below) { return {TaskType::FLOOR_ENTITY_COLLECTION, value, below}; }
constexpr TaskRow Level(float value, std::int32_t below) { return {TaskType::FLOOR_LEVEL, value, below}; }

// The first floors of the first building teach the game step by step; every other floor
// asks for the same three things.
std::vector<TaskRow> TableRow(std::int32_t index) {
    // The order within a row is the order of the finished list, and so decides which unmet task
    // the buy row names first. Index 0 and every index from 10 up take the default row. Counting
    // runs across buildings: floor 10, the first of building 2, looks at floor 9, the last of
    // building 1.
    switch (index) {
        case 1: return {kCash, Units(20, 1), Level(20, 1)};
        case 2: return {kCash, Units(10, 1), Units(100, 2)};
        case 3: return {kCash, Units(3, 1), Level(20, 1)};
        case 4: return {Units(3, 1), Level(15, 1)};
        case 5: return {Level(10, 1), Level(25, 2)};
        case 6: return {Level(5, 1), Level(15, 2)};
        case 7: return {Level(5, 1), Units(3, 2)};
        case 8: return {Level(5, 1), Level(15, 2), Level(25, 3)};
        case 9: return {Level(5, 1), Level(10, 2), Level(15, 3)};
        default: return {kCash, Units(5, 1), Level(5, 1)};
    }
}

}  // namespace

// BuyRow is an interface outside the component hierarchy, so each component is tried with a cast
// and the first match wins. Both pointers are kept: the plain one gives access to the interface,
// while the Ref tells buySlotPanel() whether the component still exists.
void TasksManager::Awake() {
    for (const auto& component : object().components()) {
        if (auto* row = dynamic_cast<BuyRow*>(component.get())) {
            buyRow_ = row;
            buyRowComponent_ = component.get();
            break;
        }
    }
}

void TasksManager::Start() {
    if (BuyRow* row = buySlotPanel()) GenerateTasks(row->floorIndexForTasks());
}

// Appends to `tasks` without clearing it, so a second call would put a second set behind the
// first. `index_` has to be set before the loop, because the floor tasks subtract their distance
// from it.
void TasksManager::GenerateTasks(std::int32_t index) {
    // GenerateCashTask uses buySlotPanel() without testing it again and relies on this check.
    if (buySlotPanel() == nullptr) return;
    index_ = index;
    for (const TaskRow& row : TableRow(index)) {
        switch (row.type) {
            case TaskType::CASH: GenerateCashTask(); break;
            case TaskType::FLOOR_ENTITY_COLLECTION: GenerateCollectEntityTask(row.value, row.below); break;
            case TaskType::FLOOR_LEVEL: GenerateReachLevelTask(row.value, row.below); break;
            case TaskType::HAS_MANAGER: break;
        }
    }
}

float TasksManager::UnitsOfFloor(std::int32_t floor) {
    const PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || floor < 0 || static_cast<std::size_t>(floor) >= record->slotsCounter.size()) return 0;
    return static_cast<float>(record->GetValueSlotsCounter(floor));
}

float TasksManager::LevelOfFloor(std::int32_t floor) {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr || floor < 0 || static_cast<std::size_t>(floor) >= record->slots.size()) return 0;
    return static_cast<float>(record->GetSlot(floor).level);
}

// The price is read once, here, and becomes the target. The cash stored beside it is only the
// amount at this moment, 0 without a record; BuySlotPanel::ShowGoal compares the target with the
// record's current cash instead.
void TasksManager::GenerateCashTask() {
    const PlayerManager* record = PlayerManager::instance();
    tasks.emplace_back("Collect Cash", TaskType::CASH, buySlotPanel()->floorCostForTasks(),
                       record ? record->cash : 0.0f);
}

void TasksManager::GenerateCollectEntityTask(float value, std::int32_t numberOfPreviousFloors) {
    // The task keeps the floor's absolute index, so its readers need not know which floor is for
    // sale: index 12 with a distance of 1 stores 11. Index 0 gives -1, which UnitsOfFloor counts
    // as 0.
    const std::int32_t floor = index_ - numberOfPreviousFloors;
    tasks.emplace_back("Collect entity of previous floor", TaskType::FLOOR_ENTITY_COLLECTION, value,
                       UnitsOfFloor(floor), floor);
}

void TasksManager::GenerateReachLevelTask(float value, std::int32_t numberOfPreviousFloors) {
    const std::int32_t floor = index_ - numberOfPreviousFloors;
    tasks.emplace_back("Get level of previous floor", TaskType::FLOOR_LEVEL, value, LevelOfFloor(floor), floor);
}
