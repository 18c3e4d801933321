// The task lists of the locked floors: which tasks a floor gets, and what they start from.
#include <gtest/gtest.h>

#include "economy/tasks_manager.h"
#include "tests/economy/economy_fixture.h"

namespace {

// Stands in for the buy row the list sits on.
class RowForSale : public engine::Component, public TasksManager::BuyRow {
public:
    std::int32_t index = 0;
    float cost = 0;
    std::int32_t floorIndexForTasks() const override { return index; }
    float floorCostForTasks() const override { return cost; }
};

class TasksTable : public EconomyTest {
protected:
    TasksManager& ListFor(std::int32_t index, float cost) {
        engine::Object* o = engine::Object::Create("BuyRow");
        auto* row = o->AddComponent<RowForSale>();
        // Both values are set before the TasksManager joins the object and before a frame runs, so
        // its list is built from them and not from the zero defaults.
        row->index = index;
        row->cost = cost;
        // The list finds its row on the object it shares with it; on an object without a BuyRow it
        // stays empty.
        auto* tasks = o->AddComponent<TasksManager>();
        Frames(1);  // made before the row's first frame
        return *tasks;
    }
};

struct Want {
    TaskType type;
    float value;
    std::int32_t floor;
};

void ExpectTasks(const TasksManager& list, std::initializer_list<Want> want, std::int32_t index) {
    // A failed ASSERT leaves this helper at once, which keeps the loop from indexing past a short
    // list. The caller still goes on to its next case.
    ASSERT_EQ(list.tasks.size(), want.size()) << "floor " << index;
    std::size_t i = 0;
    for (const Want& w : want) {
        // The index moves on here, so the failure messages below count tasks from one.
        const TaskToBildFloor& t = list.tasks[i++];
        EXPECT_EQ(t.Type, w.type) << "floor " << index << " task " << i;
        EXPECT_EQ(t.ValueToCollect, w.value) << "floor " << index << " task " << i;
        // A cash task belongs to no floor, so the floor given for it in the tables is a filler and
        // is not compared.
        if (w.type != TaskType::CASH) {
            EXPECT_EQ(t.IndexOfFloor, w.floor) << "floor " << index << " task " << i;
        }
    }
}

constexpr TaskType kCash = TaskType::CASH;
constexpr TaskType kUnits = TaskType::FLOOR_ENTITY_COLLECTION;
constexpr TaskType kLevel = TaskType::FLOOR_LEVEL;

}  // namespace

TEST_F(TasksTable, TheFirstBuildingHasItsOwnRowsAndEveryOtherFloorTheDefault) {
    struct Case {
        std::int32_t index;
        std::initializer_list<Want> tasks;
    };
    // The cash target is the cost handed to the list, 500 here. The other targets name earlier
    // floors: floor 2 wants 10 units from floor 1 and 100 from floor 0. Floors 10 and 14 show the
    // default, which looks one floor down for 5 units and level 5.
    for (const Case& c : std::initializer_list<Case>{
             {1, {{kCash, 500, 0}, {kUnits, 20, 0}, {kLevel, 20, 0}}},
             {2, {{kCash, 500, 0}, {kUnits, 10, 1}, {kUnits, 100, 0}}},
             {4, {{kUnits, 3, 3}, {kLevel, 15, 3}}},  // no cash task from here on in building 1
             {7, {{kLevel, 5, 6}, {kUnits, 3, 5}}},
             {9, {{kLevel, 5, 8}, {kLevel, 10, 7}, {kLevel, 15, 6}}},
             {10, {{kCash, 500, 0}, {kUnits, 5, 9}, {kLevel, 5, 9}}},  // looks into the building below
             {14, {{kCash, 500, 0}, {kUnits, 5, 13}, {kLevel, 5, 13}}},
         }) {
        ExpectTasks(ListFor(c.index, 500), c.tasks, c.index);
    }
}

TEST_F(TasksTable, TasksStartFromTheRecordAsItStandsWhenTheListIsMade) {
    // Cash, units and level each get a different value before the list is made, so a task that
    // reads the wrong source shows up.
    player().cash = 123;
    player().IncrementSlotsCounter(0, 7);
    floor(0).level = 4;
    const TasksManager& list = ListFor(1, 40);
    EXPECT_EQ(list.tasks[0].Name, "Collect Cash");
    EXPECT_EQ(list.tasks[0].ValueToCollect, 40);
    EXPECT_EQ(list.tasks[0].CurrentValueOfCollection, 123);
    EXPECT_EQ(list.tasks[1].Name, "Collect entity of previous floor");
    EXPECT_EQ(list.tasks[1].CurrentValueOfCollection, 7);
    EXPECT_EQ(list.tasks[2].Name, "Get level of previous floor");
    EXPECT_EQ(list.tasks[2].CurrentValueOfCollection, 4);
}

TEST_F(TasksTable, AnObjectWithoutABuyRowGetsNoTasks) {
    auto* tasks = engine::Object::Create("Alone")->AddComponent<TasksManager>();
    // The list is asked for directly and then given a frame to build itself; neither way may add a
    // task without a row.
    tasks->GenerateTasks(1);
    Frames(1);
    EXPECT_TRUE(tasks->tasks.empty());
}

TEST_F(TasksTable, AFloorBelowTheFirstCountsAsNothingDone) {
    // Only a damaged save leaves floor 0 locked; its default tasks look at floor -1.
    const TasksManager& list = ListFor(0, 4);
    ASSERT_EQ(list.tasks.size(), 3u);
    // The default looks at index − 1, which is -1 for floor 0. The task keeps that index, and the
    // lookups answer 0 for it instead of reading a slot.
    EXPECT_EQ(list.tasks[1].IndexOfFloor, -1);
    EXPECT_EQ(list.tasks[1].CurrentValueOfCollection, 0);
    EXPECT_EQ(TasksManager::LevelOfFloor(-1), 0);
    // An index of 100 is answered with 0 as well, so callers need no range check before asking.
    EXPECT_EQ(TasksManager::UnitsOfFloor(100), 0);
}
