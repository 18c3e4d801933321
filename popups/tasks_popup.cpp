// The tasks popup: one line per task of the list shown, and a build button that follows them.
#include "popups/tasks_popup.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "economy/tasks_manager.h"
#include "platform/log.h"
#include "popups/floor_for_sale.h"
#include "popups/task_panel.h"

void TasksPopup::Awake() { animator = object().GetComponent<engine::Animator>(); }

void TasksPopup::Update() {
    if (isShowed) RefreshBuildButton();
}

void TasksPopup::Show(TasksManager* tasks) {
    tasksManager = tasks;
    if (record == nullptr) record = PlayerManager::instance();
    if (auto* a = animator.get()) a->SetTrigger("Show");
    isShowed = true;
    RefreshLanguage();

    if (tasks == nullptr) {
        engine::Log::Error("TasksManager is equal null.");
    } else if (engine::Object* parent = mainPanel.get(); parent && taskPanelTemplate) {
        for (const TaskToBildFloor& task : tasks->tasks) {
            TaskPanel* line = taskPanelTemplate(parent);
            line->task = task;
            line->floorPictures = floorPictures;
            line->record = record;
            currentTasks.emplace_back(line);
        }
    }
    // New lines are not met until their first frame, so the button starts from them too
    // rather than from whatever the last list left it at.
    RefreshBuildButton();
}

void TasksPopup::Hide() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
    isShowed = false;
    currentTasks.clear();
    if (engine::Object* parent = mainPanel.get()) {
        for (const auto& child : parent->children()) child->Destroy();
    }
}

void TasksPopup::BuildButton_OnPressed() {
    if (TasksManager* tasks = tasksManager.get()) {
        if (auto* row = tasks->object().GetComponent<FloorForSale>()) row->RequestPurchase();
    }
    Hide();
}

void TasksPopup::RefreshLanguage() {
    if (!isShowed) return;
    if (auto* label = title.get()) label->SetText(StringLookup::Lookup("TasksPopup_Title"));
    if (auto* label = buildButton_Text.get()) label->SetText(StringLookup::Lookup("TasksPopup_buildButtonText"));
}

void TasksPopup::RefreshBuildButton() {
    auto* button = buildButton.get();
    if (button == nullptr) return;
    bool allMet = true;
    for (const auto& line : currentTasks) {
        if (line && !line->status) allMet = false;
    }
    button->interactable = allMet;
}
