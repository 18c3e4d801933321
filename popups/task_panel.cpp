// A task line: progress text, colour and tick or cross by the task's kind.
#include "popups/task_panel.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "economy/tasks_manager.h"
#include "economy/slot.h"
#include "platform/float_text.h"
#include "platform/strings.h"
#include "popups/screen_requests.h"
#include "text/game_colors.h"
#include "text/number_formatter.h"

// Brings one task line up to date each frame: reads the player's cash or a floor's units or level,
// writes the progress and the sentence, and settles whether the target is reached. The task's type
// picks the branch, and the cash, units and level branches end in SetStatus, which stores the
// `status` flag that the tasks popup reads for its build button. Texts are rewritten every frame,
// while a picture already set is left alone.
void TaskPanel::Update() {
    switch (task.Type) {
        case TaskType::CASH: {
            // Once a picture is found, later frames skip the search. With no entry named "CASH"
            // the image stays empty and the search repeats.
            if (auto* image = icon.get(); image && image->sprite->empty()) {
                for (const IconAndName& entry : icons) {
                    if (entry.name == "CASH") {
                        image->sprite = entry.icon;
                        break;
                    }
                }
            }
            // Without a record the cash counts as 0, so a positive target shows as not met.
            const float cash = record ? record->cash : 0.0f;
            if (auto* label = info.get()) {
                label->SetText(NumberFormatter::ToString(cash, false, true, true) + "/ " +
                               NumberFormatter::ToString(task.ValueToCollect, false, true, true));
            }
            SetSentence("TaskSentence_cash", NumberFormatter::ToString(task.ValueToCollect, false, true, false));
            SetStatus(cash >= task.ValueToCollect);
            break;
        }
        case TaskType::FLOOR_ENTITY_COLLECTION:
            SetFloorIcon();
            // The fresh count goes into this line's own copy of the task; the list in TasksManager
            // is not touched.
            task.CurrentValueOfCollection = TasksManager::UnitsOfFloor(task.IndexOfFloor);
            if (auto* label = info.get()) {
                label->SetText(StringLookup::Lookup("Task_entityText") + " " + NumberFormatter::ToString(task.ValueToCollect, false, false, false) + "(" +
                               NumberFormatter::ToString(task.CurrentValueOfCollection, false, false, false) + ")");
            }
            SetSentence("TaskSentence_units", NumberFormatter::ToString(task.ValueToCollect, false, false, false));
            // Reaching the target exactly is enough: 25 units of 25 are met, 24 are not.
            SetStatus(task.CurrentValueOfCollection >= task.ValueToCollect);
            break;
        case TaskType::FLOOR_LEVEL:
            SetFloorIcon();
            task.CurrentValueOfCollection = TasksManager::LevelOfFloor(task.IndexOfFloor);
            if (auto* label = info.get()) {
                label->SetText(StringLookup::Lookup("Task_levelText") + " " + engine::FloatToText(task.ValueToCollect) + "(" +
                               engine::FloatToText(task.CurrentValueOfCollection) + ")");
            }
            SetSentence("TaskSentence_level", engine::FloatToText(task.ValueToCollect));
            SetStatus(task.CurrentValueOfCollection >= task.ValueToCollect);
            break;
        case TaskType::HAS_MANAGER:
            break;
    }
}

void TaskPanel::SetStatus(bool met) {
    if (auto* image = statusImage.get()) image->sprite = statusSprites[met ? 1 : 0];
    if (auto* label = info.get()) label->SetColor(met ? GameColors::availableColorGreen : GameColors::disableColorForButtons);
    status = met;
}

void TaskPanel::SetSentence(const char* key, const std::string& target) {
    auto* label = sentence.get();
    if (label == nullptr) return;
    // Stays empty when there is no record or the floor index lies outside `slots`; the sentence is
    // still written then.
    std::string floorName;
    const int floor = task.IndexOfFloor;
    if (record != nullptr && floor >= 0 && static_cast<std::size_t>(floor) < record->slots.size()) {
        floorName = StringLookup::Lookup(engine::UpperCase(record->slots[static_cast<std::size_t>(floor)].name()));
    }
    // The target comes first and the floor's name second, the same order for all three sentence
    // keys.
    label->SetText(engine::Filled(StringLookup::Lookup(key), {target, floorName}));
}

void TaskPanel::SetFloorIcon() {
    if (iconIsSet) return;
    // Raised before the checks, so a line without pictures or with a negative floor index tries
    // just once.
    iconIsSet = true;
    if (floorPictures == nullptr || task.IndexOfFloor < 0) return;
    if (auto* image = icon.get()) image->sprite = floorPictures->FloorSymbol(task.IndexOfFloor);
}
