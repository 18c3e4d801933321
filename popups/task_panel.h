// One line of the tasks popup: a task's picture, its progress text and a tick or cross,
// brought up to date every frame from the player record.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "economy/task_to_bild_floor.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"
#include "popups/icon_and_name.h"

class FloorPictures;
class PlayerManager;

class TaskPanel : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> info;          // progress; green when met, red when not
    engine::Ref<engine::Label> sentence;      // the task in words, above its progress
    engine::Ref<engine::Image> statusImage;
    std::array<std::string, 2> statusSprites;  // 0 not met (cross), 1 met (tick)
    std::vector<IconAndName> icons;            // a cash line takes the entry named "CASH"
    TaskToBildFloor task;
    bool status = false;  // the task is met; false until the line's first frame says otherwise
    bool iconIsSet = false;
    const FloorPictures* floorPictures = nullptr;  // the floor lines' pictures, from the popup
    const PlayerManager* record = nullptr;         // a cash line's cash, from the popup

    void Initialize(const TaskToBildFloor& newTask) { task = newTask; }
    void Update() override;

private:
    void SetStatus(bool met);
    void SetFloorIcon();
    void SetSentence(const char* key, const std::string& target);
};
