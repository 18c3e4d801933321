// One task that gates the purchase of the next floor, and the kinds of task.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

enum class TaskType : std::int32_t {
    CASH = 0,
    FLOOR_ENTITY_COLLECTION = 1,  // units produced on a floor below
    FLOOR_LEVEL = 2,              // the level of a floor below
    HAS_MANAGER = 3,              // the task table makes none of this kind
};

struct TaskToBildFloor {
    std::string Name;  // descriptive, never shown
    TaskType Type = TaskType::CASH;
    float ValueToCollect = 0;            // the target: cash, units or level
    float CurrentValueOfCollection = 0;  // the progress last taken
    std::int32_t IndexOfFloor = 0;       // the floor whose units or level count

    TaskToBildFloor() = default;
    TaskToBildFloor(std::string name, TaskType type, float valueToCollect, float currentValueOfCollection)
        : Name(std::move(name)), Type(type), ValueToCollect(valueToCollect),
          CurrentValueOfCollection(currentValueOfCollection) {}
    TaskToBildFloor(std::string name, TaskType type, float valueToCollect, float currentValueOfCollection,
                    std::int32_t indexOfFloor)
        : TaskToBildFloor(std::move(name), type, valueToCollect, currentValueOfCollection) {
        IndexOfFloor = indexOfFloor;
    }
};
