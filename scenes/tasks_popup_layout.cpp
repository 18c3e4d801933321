// The tasks popup's layout and its line template.
#include "popups/task_panel.h"
#include "popups/tasks_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using namespace engine;

// Builds the tasks popup under a given parent and returns its component with labels, buttons and
// handlers already wired. BuildTasksPopup makes the frame and its fixed content, but no task
// lines: the component receives an empty container as mainPanel and BuildTaskLine as the template
// that makes one line under a parent. The texts start empty, so the popup's own code has to fill
// them.
constexpr float kPanelWidth = 900;
constexpr float kPanelHeight = 1100;
constexpr float kLineHeight = 170;

// Makes one line with blank icon, sentence, info and status. The line is 860 wide, the same as the
// Lines box that holds it, so the two widths have to change together.
TaskPanel* BuildTaskLine(Object* parent) {
    Object* line = Object::Create("TaskLine", parent);
    line->AddComponent<RectTransform>()->sizeDelta = {860, kLineHeight};
    line->AddComponent<Image>()->sprite = "task_line";
    line->GetComponent<Image>()->raycastTarget = false;
    auto* panel = line->AddComponent<TaskPanel>();
    panel->icon = MakeImage(line, "Icon", "", 28, 35, 100, 100);
    // The task in words, and under it the progress the player has made.
    panel->sentence = MakeLabel(line, "Sentence", "", 150, 10, 580, 96, 34, palette::kInk, TextAlign::Left, true);
    panel->info = MakeLabel(line, "Info", "", 150, 108, 580, 52, 34, palette::kInk, TextAlign::Left, true);
    panel->statusImage = MakeImage(line, "Status", "", 740, 37, 96, 96);
    panel->statusSprites = {"icon_cross", "icon_tick"};
    panel->icons = {{"CASH", "cash"}};
    return panel;
}

}  // namespace

TasksPopup* BuildTasksPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "TasksPopup", kPanelWidth, kPanelHeight);
    // MakePopupFrame returns the inner panel. The component goes on its parent, the popup root,
    // which also carries the fade group and the animator.
    Object* popup = panel->parent();
    auto* tasks = popup->AddComponent<TasksPopup>();
    tasks->title = MakeLabel(panel, "Title", "", 40, 20, 720, 110, 54, palette::kWhite, TextAlign::Center, true);

    Button* close = MakeButton(panel, "Close", "button_round", 790, -20, 120, 120);
    MakeImage(&close->object(), "Icon", "icon_cross", 20, 20, 80, 80);
    close->onClick += [tasks] { tasks->Hide(); };

    MakeImage(panel, "Picture", "renovation_tools", 380, 150, 140, 140);
    Object* lines = MakeBox(panel, "Lines", 20, 320, 860, 570);
    auto* layout = lines->AddComponent<VerticalLayout>();
    // Three lines of 170 with two gaps of 14 take 538 of the box's 570; a fourth would need 722.
    layout->spacing = 14;
    layout->fitHeight = false;
    tasks->mainPanel = lines;
    tasks->taskPanelTemplate = BuildTaskLine;

    Button* build = MakeButton(panel, "BuildButton", "button_primary", 240, 910, 420, 140);
    tasks->buildButton_Text = MakeLabel(&build->object(), "Text", "", 10, 10, 400, 110, 52, palette::kWhite,
                                        TextAlign::Center, true);
    tasks->buildButton = build;
    build->onClick += [tasks] { tasks->BuildButton_OnPressed(); };
    return tasks;
}

}  // namespace scenes
