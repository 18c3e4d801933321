// The task list of one locked floor: made once from a fixed table keyed by the floor's
// index, read by the tasks popup.
#pragma once

#include <cstdint>
#include <vector>

#include "economy/task_to_bild_floor.h"
#include "platform/component.h"
#include "platform/ref.h"

class TasksManager : public engine::Component {
public:
    // What the list reads from the buy row on its object: the floor for sale and its price.
    // The buy row implements it; the economy knows no screen.
    class BuyRow {
    public:
        virtual ~BuyRow() = default;
        virtual std::int32_t floorIndexForTasks() const = 0;
        virtual float floorCostForTasks() const = 0;
    };

    std::vector<TaskToBildFloor> tasks;  // in the order made

    // The buy row on the same object, taken when the component is created; null when the
    // object carries none or it is gone.
    BuyRow* buySlotPanel() const { return buyRowComponent_ ? buyRow_ : nullptr; }

    void Awake() override;
    // The list is made before the row's first frame (for a row of a hidden building, when
    // it is first shown), with the row's index.
    void Start() override;

    // Fills `tasks` for the floor at `index` over all buildings; nothing happens without a
    // buy row on the object.
    void GenerateTasks(std::int32_t index);

    // The progress the floor tasks read: units produced on a floor and its level. A floor
    // outside the record (a damaged save can leave floor 0 locked, whose tasks then look
    // below it) counts as 0.
    static float UnitsOfFloor(std::int32_t floor);
    static float LevelOfFloor(std::int32_t floor);

private:
    void GenerateCashTask();
    void GenerateCollectEntityTask(float value, std::int32_t numberOfPreviousFloors);
    void GenerateReachLevelTask(float value, std::int32_t numberOfPreviousFloors);

    BuyRow* buyRow_ = nullptr;
    engine::Ref<engine::Component> buyRowComponent_;
    std::int32_t index_ = 0;
};
