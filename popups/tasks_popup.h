// The tasks popup: the lines of one buy row's task list, and the build button that asks
// for the purchase once every task is met.
#pragma once

#include <functional>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class TaskPanel;
class TasksManager;
class FloorPictures;
class PlayerManager;

// Makes one task line under `parent` and returns it.
using TaskLineTemplate = std::function<TaskPanel*(engine::Object* parent)>;

class TasksPopup : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;  // triggers "Show" and "Hide"; taken in Awake
    engine::Ref<TasksManager> tasksManager;  // the list shown
    bool isShowed = false;
    std::vector<engine::Ref<TaskPanel>> currentTasks;
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Object> mainPanel;  // parent of the lines
    TaskLineTemplate taskPanelTemplate;
    engine::Ref<engine::Button> buildButton;
    engine::Ref<engine::Label> buildButton_Text;
    // Handed over by the scene and passed on to every line: the floors' pictures.
    const FloorPictures* floorPictures = nullptr;
    // The run's player record, handed over by the controller (taken at Show when unset).
    const PlayerManager* record = nullptr;
    engine::ScopedConnection languageChange;  // RefreshLanguage on a new language; set by the scene

    void Awake() override;
    // The build button is clickable exactly while every line's task is met.
    void Update() override;

    void Show(TasksManager* tasks);
    // Closes the popup and removes its lines; also the close button's operation.
    void Hide();
    // The build button: the purchase request of the list's buy row, then Hide.
    void BuildButton_OnPressed();
    // The captions in the current language, while the popup is shown.
    void RefreshLanguage();

private:
    void RefreshBuildButton();
};
