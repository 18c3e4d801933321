// A renovation that is over while its row is out of sight: a badge over the floor list
// names the floor that waits to be opened, and a tap on it scrolls the tower to the row.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

class GameManager;

// Scrolls the view so that `row` stands in the middle of it, unless it is already wholly
// in sight.
void ScrollRowIntoView(engine::ScrollView* scroll, const engine::Object& row);

class RenovationNotice : public engine::Component {
public:
    // ---- wired by the scene ----
    engine::Ref<engine::FadeGroup> badge;  // its object carries the Button
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Label> arrow;  // which way the row lies: up or down
    engine::Ref<engine::ScrollView> scrollView;
    engine::Ref<GameManager> floorList;  // whose rows, in floor order, are looked at

    void Start() override;
    void Update() override;
    // The badge's tap: the row of the floor it names comes into view.
    void ScrollToDueRow();
    // The floor whose renovation is over and whose row is out of sight; -1: none.
    int dueFloor() const { return due_; }

private:
    int due_ = -1;
    const engine::Object* DueRow() const;
};
