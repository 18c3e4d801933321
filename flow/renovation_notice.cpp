// The badge of a renovation that waits, out of sight, to be opened.
#include "flow/renovation_notice.h"

#include <string>

#include "economy/string_lookup.h"
#include "floors/buy_slot_panel.h"
#include "flow/game_manager.h"
#include "platform/object.h"
#include "platform/strings.h"

// Shows a badge while a finished renovation lies outside the view, and scrolls to its row on a
// tap. Update searches the floor list each frame and keeps the index it finds in due_; the tap
// goes through DueRow, which turns that index back into a row. Positions are compared in world
// coordinates with y growing downwards.
void ScrollRowIntoView(engine::ScrollView* scroll, const engine::Object& row) {
    if (scroll == nullptr || !scroll->viewport) return;
    const engine::Rect view = scroll->viewport->WorldRect();
    const engine::Rect box = engine::WorldRectOf(row);
    if (box.y >= view.y && box.y + box.h <= view.y + view.h) return;
    // Drops any leftover scrolling speed, which could carry the row away from the middle.
    scroll->velocity = 0;
    // The distance between the two centres: a row at 1000 of height 100 and a view at 100 of
    // height 800 give 1050 - 500 = 550.
    scroll->ScrollBy((box.y + box.h / 2) - (view.y + view.h / 2));
}

void RenovationNotice::Start() {
    if (engine::Button* button = badge ? badge->object().GetComponent<engine::Button>() : nullptr) {
        button->onClick += [this] { ScrollToDueRow(); };
    }
}

namespace {

// Where the row's unlock button lies against the view: -1 above it, 1 below, 0 (some of
// it) inside.
int Side(const engine::ScrollView* scroll, const BuySlotPanel& row) {
    if (scroll == nullptr || !scroll->viewport) return 0;
    // The button decides, not the whole row: a row partly in view with its button outside still
    // counts as out of sight.
    const engine::Object& target = row.unlockButton ? row.unlockButton->object() : row.object();
    const engine::Rect view = scroll->viewport->WorldRect();
    const engine::Rect box = engine::WorldRectOf(target);
    if (box.y + box.h <= view.y) return -1;
    if (box.y >= view.y + view.h) return 1;
    return 0;
}

}  // namespace

void RenovationNotice::Update() {
    int due = -1, side = 0;
    const BuySlotPanel* dueRow = nullptr;
    // The controller can go before the notice does (a second one destroys itself).
    const std::vector<FloorListEntry>* rows = floorList ? &floorList->panels : nullptr;
    if (rows != nullptr) {
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const BuySlotPanel* row = (*rows)[i].buySlotPanel.get();
            if (row == nullptr || !row->object().activeInHierarchy() || !row->RenovationOver()) continue;
            const int where = Side(scrollView.get(), *row);
            // One visible row hides the badge, even if an earlier row out of sight was already
            // chosen.
            if (where == 0) {
                due = -1;  // the player sees one waiting already
                break;
            }
            // Only the first match is kept, but the loop goes on, as a later row may be in view.
            if (due < 0) {
                due = static_cast<int>(i);
                dueRow = row;
                side = where;
            }
        }
    }
    due_ = due;
    engine::SetGroupShown(badge.get(), due >= 0);
    if (dueRow != nullptr && text) {
        const std::string name = dueRow->nameText ? dueRow->nameText->text() : std::string{};
        text->SetText(engine::Filled(StringLookup::Lookup("Renovation_readyNotice"), {name}));
    }
    if (dueRow != nullptr && arrow) arrow->SetText(side < 0 ? "\u25B2" : "\u25BC");
}

const engine::Object* RenovationNotice::DueRow() const {
    const GameManager* owner = floorList.get();
    // due_ dates from the last Update and the list may have changed since, so the index is checked
    // again.
    if (owner == nullptr || due_ < 0 || static_cast<std::size_t>(due_) >= owner->panels.size()) return nullptr;
    const BuySlotPanel* row = owner->panels[static_cast<std::size_t>(due_)].buySlotPanel.get();
    return row != nullptr ? &row->object() : nullptr;
}

void RenovationNotice::ScrollToDueRow() {
    if (const engine::Object* row = DueRow()) ScrollRowIntoView(scrollView.get(), *row);
}
