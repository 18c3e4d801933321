// The floor list: the tower of the current building in the scroll view, a row per floor of
// every building (hidden ones take no room), roof on top and ground below.
#include "economy/player_manager.h"
#include "floors/buy_slot_panel.h"
#include "floors/slot_panel.h"
#include "flow/game_manager.h"
#include "platform/log.h"

namespace {

// Buildings count from 1, so building 2 takes pictures[1]. Building 0 gives -1, which becomes a
// huge unsigned index and fails the range test like a number that is too high. The static empty
// string gives the returned reference something lasting to point to.
const std::string& PictureFor(const std::vector<std::string>& pictures, int building) {
    static const std::string none;
    const auto i = static_cast<std::size_t>(building - 1);
    return i < pictures.size() ? pictures[i] : none;
}

// An empty sprite name leaves the present picture in place, so a building without a picture of its
// own keeps what the item already shows.
void SetImage(engine::Object* o, const std::string& sprite) {
    if (o == nullptr || sprite.empty()) return;
    if (auto* image = o->GetComponent<engine::Image>()) image->sprite = sprite;
}

}  // namespace

void GameManager::CreateSlotPanels() { MakeFloorList(false); }

// Builds the list from top to bottom: roof, floors from the highest index down, ground, then the
// spacers. With othersLater set, floors of other buildings are queued in rowsLater_ and made over
// the following frames, so the current tower appears first.
void GameManager::MakeFloorList(bool othersLater) {
    engine::Object* content = scrollViewContent.get();
    PlayerManager* record = PlayerManager::instance();
    if (content == nullptr || record == nullptr || !slotPanelTemplate || !buySlotPanelTemplate) {
        engine::Log::Error("CreateSlotPanels: the floor list is not set up in the scene");
        return;
    }
    // Banner spacers already in the list stay below the new bottom item.
    std::vector<engine::Object*> spacers;
    // Collected before anything new is added, or the new rows would count as spacers too. Children
    // awaiting destruction are skipped, since they may be rows of the previous list.
    for (const auto& child : content->children()) {
        if (!child->destroyPending()) spacers.push_back(child.get());
    }

    engine::Object* top = topOfListTemplate ? topOfListTemplate(content) : nullptr;
    SetImage(top, PictureFor(topListImages, numberOfBuilding));
    topOfList = top;

    const int count = static_cast<int>(record->slots.size());
    // The position in panels is the floor's index. It gets its full size first because MakeRow
    // writes into it by index; a queued floor keeps an empty entry until its row exists.
    panels.assign(static_cast<std::size_t>(count), FloorListEntry{});
    rowsLater_.clear();
    for (int index = count - 1; index >= 0; --index) {
        Slot& slot = record->GetSlot(index);
        if (othersLater && slot.numberOfBuilding != numberOfBuilding) {
            rowsLater_.push_back(index);
            // Its floor does not wait for the row: the manager starts now, as the row would
            // start it, and a cycle cut off by the last quit is over (making the row later
            // starts the manager again, which a running cycle outlives).
            if (slot.isUnlocked) {
                if (record->HasBoughtManager(index)) {
                    slot.ManagerStartsWorking();
                } else {
                    slot.isProducing = false;
                }
            }
            continue;
        }
        MakeRow(index);
    }

    engine::Object* bottom = bottomOfListTemplate ? bottomOfListTemplate(content) : nullptr;
    SetImage(bottom, PictureFor(bottomListImages, numberOfBuilding));
    bottomOfList = bottom;
    // Moving them to the end one after another keeps their order among themselves.
    for (engine::Object* spacer : spacers) spacer->SetAsLastSibling();
    // A routine still running from an earlier list reads the same queue and simply carries on with
    // the new entries, so a second one is not started.
    if (!rowsLater_.empty() && !rowsLaterWork_.running()) rowsLaterWork_ = StartRoutine(MakeRowsLater());
}

// Makes the row of one floor, an open floor's panel or a purchase panel, and records it in panels.
// The row is left where the template put it; MakeLaterRows moves it when the list is already
// complete. Returns null when no row could be made.
engine::Object* GameManager::MakeRow(int index) {
    engine::Object* content = scrollViewContent.get();
    PlayerManager* record = PlayerManager::instance();
    if (content == nullptr || record == nullptr) return nullptr;
    Slot& slot = record->GetSlot(index);
    engine::Object* row = nullptr;
    int building = slot.numberOfBuilding;
    if (slot.isUnlocked) {
        row = slotPanelTemplate(content);
        auto* panel = row->GetComponent<SlotPanel>();
        panel->Initialize(slot);
        if (!panel->bound()) {
            // An unbound row knows no building and would stand in the first one's tower.
            engine::Log::Error("CreateSlotPanels: the row of floor " + std::to_string(index) + " (" + slot.name() +
                               ") could not be made and is not shown");
            // The entry in panels stays empty, so later walks over the list pass this floor by.
            row->Destroy();
            return nullptr;
        }
        panels[static_cast<std::size_t>(index)].slotPanel = panel;
        if (auto* background = panel->slotImageBackgroundGO.get()) {
            SetImage(background, PictureFor(slotPanelSprites, numberOfBuilding));
        }
        building = panel->numberOfBuilding;
    } else {
        row = buySlotPanelTemplate(content);
        auto* buy = row->GetComponent<BuySlotPanel>();
        buy->Initialize(slot.numberOfBuilding, slot.name(), slot.costToUnlock(), slot.timerToUnlock());
        panels[static_cast<std::size_t>(index)].buySlotPanel = buy;
        buy->index = index;
        SetImage(row, PictureFor(buySlotPanelSprites, numberOfBuilding));
        // The index is captured by value, because the handler runs long after this call has ended.
        buy->OnBuyBusinessButtonPressed += [this, index] { OnBuySlotButtonPressed(index); };
    }
    if (building != numberOfBuilding) row->SetActive(false);
    return row;
}

// Makes the rows of the next few buildings in the queue. A block is a run of neighbouring entries
// with the same building: if floors 19 to 10 belong to building 2 and 9 to 0 to building 1, a call
// with 1 makes 19 to 10 and leaves the rest.
void GameManager::MakeLaterRows(int buildings) {
    PlayerManager* record = PlayerManager::instance();
    if (record == nullptr) {
        rowsLater_.clear();
        return;
    }
    std::size_t made = 0;
    for (int block = 0; block < buildings && made < rowsLater_.size(); ++block) {
        const int building = record->GetSlot(rowsLater_[made]).numberOfBuilding;
        for (; made < rowsLater_.size() && record->GetSlot(rowsLater_[made]).numberOfBuilding == building; ++made) {
            const int index = rowsLater_[made];
            // The ground item is already in place, so the new row has to be moved up to its spot.
            // A floor whose row fails is still counted as done and is not tried again.
            if (engine::Object* row = MakeRow(index)) row->SetSiblingIndex(PlaceBelowTheFloorAbove(index));
        }
    }
    rowsLater_.erase(rowsLater_.begin(), rowsLater_.begin() + static_cast<std::ptrdiff_t>(made));
}

// Finds the nearest higher floor that has a row and returns the place after it. If floor 5 has no
// row and floor 6 stands at 3, floor 4 goes to 4. With no row above, the place is right under the
// roof. This relies on the queue running from high to low, so the rows above are made first.
int GameManager::PlaceBelowTheFloorAbove(int index) const {
    for (std::size_t above = static_cast<std::size_t>(index) + 1; above < panels.size(); ++above) {
        const FloorListEntry& entry = panels[above];
        const engine::Object* row = entry.slotPanel ? &entry.slotPanel->object()
                                    : entry.buySlotPanel ? &entry.buySlotPanel->object() : nullptr;
        if (row != nullptr) return row->siblingIndex() + 1;
    }
    const engine::Object* top = topOfList.get();
    return top != nullptr ? top->siblingIndex() + 1 : 0;
}

// Waits a frame before each building to spread the work. The queue may be emptied during the wait,
// by TurnSlotPanel for instance; MakeLaterRows then does nothing and the loop ends.
engine::Routine GameManager::MakeRowsLater() {
    while (!rowsLater_.empty()) {
        co_await engine::NextFrame{};
        MakeLaterRows(1);
    }
}

void GameManager::DestroySlotPanels() {
    // Emptied first so that the waiting routine adds no rows to a list that is gone.
    rowsLater_.clear();
    if (auto* top = topOfList.get()) top->Destroy();
    for (auto& entry : panels) {
        if (auto* row = entry.slotPanel.get()) row->object().Destroy();
        if (auto* buy = entry.buySlotPanel.get()) buy->object().Destroy();
    }
    if (auto* bottom = bottomOfList.get()) bottom->Destroy();
    panels.clear();
}

void GameManager::ScrollFloorListToBottom() {
    if (auto* scroll = scrollView.get()) scroll->verticalNormalizedPosition = 0;
}

// Shows one building's rows and hides the others, without rebuilding the list. It leaves
// numberOfBuilding alone; TurnToBuilding sets that afterwards.
void GameManager::TurnSlotPanel(int building) {
    // Every building's rows exist before any other building shows.
    MakeLaterRows(static_cast<int>(rowsLater_.size()));
    SetImage(topOfList.get(), PictureFor(topListImages, building));
    PlayerManager* record = PlayerManager::instance();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (BuySlotPanel* buy = panels[i].buySlotPanel.get()) {
            const bool shown = record && record->GetSlot(static_cast<int>(i)).numberOfBuilding == building;
            buy->object().SetActive(shown);
            if (shown) SetImage(&buy->object(), PictureFor(buySlotPanelSprites, building));
        } else if (SlotPanel* row = panels[i].slotPanel.get()) {
            const bool shown = row->numberOfBuilding == building;
            // Units paid while hidden float nothing up when the row shows again.
            if (shown && !row->object().activeSelf()) row->ForgetUnitsSeen();
            row->object().SetActive(shown);
            // MakeRow dressed the row for the building that was current then, so the picture is
            // set again whenever the row is shown.
            if (shown) SetImage(row->slotImageBackgroundGO.get(), PictureFor(slotPanelSprites, building));
        }
    }
    SetImage(bottomOfList.get(), PictureFor(bottomListImages, building));
    if (PlayerManager::instance() != nullptr) RefreshRows(false);
}

const std::string& GameManager::RowBackground(int building) const { return PictureFor(slotPanelSprites, building); }

// Ten symbols repeat up the tower: floor 3, 13 and 23 share entry 3. Entries 0 to 9 of
// slotPanelSymbols must exist; a negative index gives an empty name.
const std::string& GameManager::FloorSymbol(int floorIndex) const {
    static const std::string none;
    if (floorIndex < 0) return none;
    return slotPanelSymbols[static_cast<std::size_t>(floorIndex % 10)];
}

// Numbers outside 1 to maxNumberOfBuilding are ignored and the current building stays.
void GameManager::TurnToBuilding(int building) {
    if (building < 1 || building > maxNumberOfBuilding) return;
    TurnSlotPanel(building);
    numberOfBuilding = building;
    // A building is entered at street level, where its first floor is.
    ScrollFloorListToBottom();
    OnUpdateUI();
}

// Returns the level the row drew last, which can trail the floor's real level until the next
// redraw. The answer is -1 for an index out of range, a locked floor or a row not made yet.
int GameManager::FloorRowLevel(int floorIndex) const {
    if (floorIndex < 0 || static_cast<std::size_t>(floorIndex) >= panels.size()) return -1;
    const SlotPanel* row = panels[static_cast<std::size_t>(floorIndex)].slotPanel.get();
    return row != nullptr ? row->slotLevel : -1;
}

void GameManager::BlockImageTurn(bool value) {
    if (auto* o = BlockImage.get()) o->SetActive(value);
}
