// The shared layout of the list popups: a tall card over the main screen and rows that read
// at a glance, picture and floor symbol on the left, name and effect in the middle, the
// prices on the right.
#include "scenes/list_popup_layout.h"

#include "popups/list_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {
// Lays out the card of a list popup and, separately, each offer row in it. Both functions receive
// an existing component, create the widgets and store them in its fields, leaving the captions
// empty for the component to fill. Only the Close button gets its click handler here; the two
// purchase buttons are handed to the row without one.
constexpr float kOfferRowWidth = 960;
constexpr float kOfferRowHeight = 250;
}  // namespace

// The title ends at 60 + 820 = 880, just short of the Close button at 890, which stands 20 above
// the card's top edge.
void LayOutListPopup(ListPopup& popup, Object* panel) {
    popup.title = MakeLabel(panel, "Title", "", 60, 15, 820, 110, 58, palette::kWhite, TextAlign::Center, true);

    Button* close = MakeButton(panel, "Close", "button_round", 890, -20, 120, 120);
    MakeImage(&close->object(), "Icon", "icon_cross", 20, 20, 80, 80);
    ListPopup* target = &popup;
    // Keeps the popup's bare address, so the popup must outlive the button.
    close->onClick += [target] { target->ExitButtonPressed(); };

    popup.title_desc = MakeLabel(panel, "Subtitle", "", 60, 150, 880, 90, 36, palette::kMuted);

    // The list is exactly one row wide, and starts at 255, 15 below the subtitle's end at 150 + 90
    // = 240.
    Object* content = MakeScrollList(panel, "List", 20, 255, kOfferRowWidth, 1360, 16);
    popup.scrollViewContent = content;

    Object* empty = MakeBox(panel, "EmptyList", 100, 560, 800, 520);
    MakeImage(empty, "Tick", "icon_tick", 300, 0, 200, 200);
    popup.emptyListText = MakeLabel(empty, "Text", "", 0, 240, 800, 200, 46, palette::kInk, TextAlign::Top, true);
    // The box lies over the list area, so it stays inactive until there is nothing to list.
    empty->SetActive(false);
    popup.emptyList = empty;
}

// Call it once per row, since each call adds a new set of widgets. The row component must already
// be attached to its object.
Object* LayOutListPopupRow(ListPopupRow& row, const std::string& pictureSprite) {
    Object* o = &row.object();
    o->AddComponent<RectTransform>()->sizeDelta = {kOfferRowWidth, kOfferRowHeight};
    auto* background = o->AddComponent<Image>();
    background->raycastTarget = false;
    row.backgroundImage = background;
    row.backgroundSprites = {"list_row", "list_row_alt"};

    Image* picture = MakeImage(o, "Picture", pictureSprite, 28, 30, 190, 190);
    Object* symbolBack = MakeBox(o, "Floor", 158, 150, 92, 92);
    row.symbolOfSlotImage = MakeImage(symbolBack, "Symbol", "", 0, 0, 92, 92);

    row.nameText = MakeLabel(o, "Name", "", 260, 22, 380, 66, 38, palette::kInk, TextAlign::Left, true);
    row.descriptionText = MakeLabel(o, "Description", "", 260, 92, 380, 136, 36, palette::kInk, TextAlign::TopLeft);

    Button* buy = MakeButton(o, "BuyButton", "button_primary", 660, 18, 280, 136);
    // Relative to the button: 660 - 32 = 628 and 18 - 14 = 4, the place of FloorLocked below. That
    // padlock hangs from the row, so moving the button means changing its numbers too.
    AddCannotAffordMark(buy, -32, -14, 64);  // where the floor's padlock sits
    row.buyButton_text = MakeLabel(&buy->object(), "Caption", "", 10, 10, 260, 50, 36, palette::kWhite,
                                   TextAlign::Center, true);
    row.costText = MakeLabel(&buy->object(), "Cost", "", 10, 58, 260, 64, 44, palette::kWhite, TextAlign::Center, true);
    row.costText->SetWrap(false);
    row.buyButton = buy;
    // Must name the sprite the button was made with, or its look changes when the row first
    // restores it.
    row.availableButtonSprite = "button_primary";
    row.dissableButtonSprite = "button_disabled";

    Button* gold = MakeButton(o, "BuyByGoldButton", "button_gold", 660, 166, 280, 72);
    MakeImage(&gold->object(), "Gold", "gold", 26, 12, 54, 48);
    row.buyByGoldButton_text = MakeLabel(&gold->object(), "Text", "", 90, 0, 170, 72, 40, palette::kInk,
                                         TextAlign::Center, true);
    row.buyByGoldButton_text->SetWrap(false);
    row.buyByGoldButton = gold;
    // A padlock on the cash button's corner while the floor is still to buy.
    Image* lock = MakeImage(o, "FloorLocked", "icon_lock", 628, 4, 64, 64);
    lock->object().SetActive(false);
    row.floorLockedMark = &lock->object();
    // The caller already holds the row, so it gets the picture's object instead.
    return &picture->object();
}

}  // namespace scenes
