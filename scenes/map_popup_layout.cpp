// The buildings map's layout: a city of ten lots, two columns by five streets, each lot with
// its building's picture (in colour once owned, in greys before), its name, and either its
// floors, income and enter button or its price and buy button. Also the building arrows in
// their strip under the top bar.
#include <string>

#include "popups/change_building.h"
#include "popups/map_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kPanelWidth = 1000, kPanelHeight = 1740;
constexpr int kBuildings = 10;
// The city under the lots, inside the panel, and the lots on it.
constexpr float kCityX = 40, kCityY = 146, kCityWidth = 920, kCityHeight = 1532;
constexpr float kLotWidth = 436, kLotHeight = 288, kLotMargin = 12, kStreet = 22;
// Inside a lot: the picture on the left, the face on the right.
constexpr float kFaceX = 170, kFaceY = 64, kFaceWidth = 252;

// A face covers the whole lot; only one of the two is shown.
FadeGroup* MakeFace(Object* lot, const char* name) { return MakeFill(lot, name)->AddComponent<FadeGroup>(); }

// The building's name along the top of its lot, on one line.
Label* MakeName(Object* face, Color colour) {
    Label* name = MakeLabel(face, "Name", "", 64, 8, kLotWidth - 74, 50, 32, colour, TextAlign::Left, true);
    name->SetWrap(false);
    return name;
}

BuildingMap* MakeLot(Object* city, MapPopup* map, int position) {
    const float x = kLotMargin + (kLotWidth + kStreet) * static_cast<float>(position % 2);
    const float y = 2 + (kLotHeight + kStreet) * static_cast<float>(position / 2);
    const std::string number = std::to_string(position + 1);
    // The frame of the building on screen lies under its lot.
    Object* mark = MakeBox(city, "Here" + number, x - 8, y - 8, kLotWidth + 16, kLotHeight + 16);
    Image* frame = mark->AddComponent<Image>();
    frame->sprite = "button_gold";
    frame->raycastTarget = false;
    mark->SetActive(false);

    Object* lot = MakeBox(city, "Building" + number, x, y, kLotWidth, kLotHeight);
    auto* building = lot->AddComponent<BuildingMap>();
    building->index = position;
    building->nameTag = "BuildingName_" + number;
    building->currentMark = mark;
    building->availableBuilding = "map_building_" + number;
    building->disableBuilding = "map_building_" + number + "_grey";
    building->availableBuyButton = "button_gold";
    building->disableBuyButton = "button_disabled";
    Image* card = lot->AddComponent<Image>();
    card->sprite = "map_lot";
    Image* picture = MakeImage(lot, "Picture", building->disableBuilding, 16, 50, 142, 222);
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    building->buildingImage = picture;
    MakeLabel(lot, "Number", number, 14, 10, 44, 44, 30, palette::kWhite, TextAlign::Center, true);
    lot->Find("Number")->AddComponent<Image>()->color = palette::kBar;

    // Owned: the name, the floors built and the income of the managed floors, and the way in.
    FadeGroup* owned = MakeFace(lot, "Owned");
    Object* ownedFace = &owned->object();
    building->activeInfoPanel = owned;
    building->buildingAvailableTitle = MakeName(ownedFace, palette::kInk);
    building->buildingNumberOfAvailableFloors =
        MakeLabel(ownedFace, "Floors", "", kFaceX, kFaceY, kFaceWidth, 48, 32, palette::kInk, TextAlign::Left);
    MakeImage(ownedFace, "CashIcon", "cash", kFaceX, kFaceY + 56, 40, 40)->raycastTarget = false;
    Label* income = MakeLabel(ownedFace, "Income", "", kFaceX + 46, kFaceY + 52, kFaceWidth - 46, 48, 32, palette::kGreen,
                              TextAlign::Left, true);
    income->SetWrap(false);
    building->buildingCashPerSeconds = income;
    Button* enter = MakeButton(ownedFace, "Enter", "button_primary", kFaceX, kFaceY + 120, kFaceWidth, 84);
    Label* enterText = MakeLabel(&enter->object(), "Text", "", 6, 0, kFaceWidth - 12, 84, 34, palette::kWhite,
                                 TextAlign::Center, true);
    enterText->SetWrap(false);
    building->enterText = enterText;
    const int buildingNumber = position + 1;
    enter->onClick += [map, buildingNumber] { map->TurnNewBuilding(buildingNumber); };

    // For sale: the same name, the price behind a lock, and the buy button.
    FadeGroup* forSale = MakeFace(lot, "ForSale");
    Object* saleFace = &forSale->object();
    building->toBuyInfoPanel = forSale;
    building->buildingDisableTitle = MakeName(saleFace, palette::kMuted);
    MakeImage(saleFace, "Lock", "icon_lock", kFaceX, kFaceY + 10, 40, 40)->raycastTarget = false;
    Label* price = MakeLabel(saleFace, "Price", "", kFaceX + 44, kFaceY + 2, kFaceWidth - 44, 56, 34, palette::kInk,
                             TextAlign::Left, true);
    price->SetWrap(false);
    building->buildingCostText = price;
    Button* buy = MakeButton(saleFace, "Buy", building->disableBuyButton, kFaceX, kFaceY + 120, kFaceWidth, 84);
    building->buyText = MakeLabel(&buy->object(), "Text", "", 6, 0, kFaceWidth - 12, 84, 38, palette::kInk,
                                  TextAlign::Center, true);
    building->buyButton = buy;
    buy->onClick += [building] { building->OnBuyButton_Pressed(); };
    engine::SetGroupShown(owned, false);
    engine::SetGroupShown(forSale, true);
    return building;
}

}  // namespace

MapPopup* BuildMapPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "MapPopup", kPanelWidth, kPanelHeight);
    Object* popup = panel->parent();
    auto* map = popup->AddComponent<MapPopup>();
    map->animator = popup->GetComponent<Animator>();
    map->title = MakeLabel(panel, "Title", "", 60, 15, kPanelWidth - 180, 110, 58, palette::kWhite, TextAlign::Center, true);
    Button* close = MakeButton(panel, "Close", "button_round", kPanelWidth - 90, -20, 120, 120);
    MakeImage(&close->object(), "Icon", "icon_cross", 20, 20, 80, 80);
    close->onClick += [map] { map->HidePopup(); };

    Object* city = MakeBox(panel, "Map", kCityX, kCityY, kCityWidth, kCityHeight);
    Image* streets = city->AddComponent<Image>();
    streets->sprite = "map_streets";
    streets->raycastTarget = false;
    for (int i = 0; i < kBuildings; ++i) map->buildingMap.push_back(MakeLot(city, map, i));
    return map;
}

ChangeBuilding* BuildChangeBuilding(Object* canvas, float listTop) {
    constexpr float kWidth = 440, kArrow = 100, kShadow = 6;
    constexpr float kTop = (kBuildingArrowsHeight - kShadow - kArrow) / 2;
    constexpr float kLeft = (kCanvasWidth - kWidth) / 2;
    Object* widget = MakeBox(canvas, "ChangeBuilding", 0, listTop, kCanvasWidth, kBuildingArrowsHeight);
    widget->AddComponent<Image>()->color = {0.22f, 0.27f, 0.39f, 1};
    Object* shadow = MakeBox(widget, "Shadow", 0, kBuildingArrowsHeight - kShadow, kCanvasWidth, kShadow);
    shadow->AddComponent<Image>()->color = {0.08f, 0.10f, 0.16f, 1};
    shadow->GetComponent<Image>()->raycastTarget = false;
    auto* group = widget->AddComponent<FadeGroup>();
    engine::SetGroupShown(group, false);
    auto* arrows = widget->AddComponent<ChangeBuilding>();

    Button* left = MakeButton(widget, "Left", "button_round", kLeft, kTop, kArrow, kArrow);
    MakeImage(&left->object(), "Icon", "icon_arrow", 12, 12, kArrow - 24, kArrow - 24)->flipHorizontal = true;
    Button* right = MakeButton(widget, "Right", "button_round", kLeft + kWidth - kArrow, kTop, kArrow, kArrow);
    MakeImage(&right->object(), "Icon", "icon_arrow", 12, 12, kArrow - 24, kArrow - 24);
    Object* plate = MakeBox(widget, "Plate", kLeft + kArrow + 8, kTop + 8, kWidth - 2 * kArrow - 16, kArrow - 16);
    plate->AddComponent<Image>()->color = palette::kBar;
    plate->GetComponent<Image>()->raycastTarget = false;
    MakeImage(plate, "Icon", "icon_map", 12, 10, 64, 64)->raycastTarget = false;
    arrows->num_building = MakeLabel(plate, "Number", "1", 80, 0, kWidth - 2 * kArrow - 16 - 92, kArrow - 16, 56,
                                     palette::kWhite, TextAlign::Center, true);
    arrows->leftArrow = left;
    arrows->rightArrow = right;
    // The pad's shoulders step through the buildings as the arrows do.
    left->shortcut = engine::Key::PreviousPage;
    right->shortcut = engine::Key::NextPage;
    left->onClick += [arrows] { arrows->OnArrowLeftPressed(); };
    right->onClick += [arrows] { arrows->OnArrowRightPressed(); };
    return arrows;
}

}  // namespace scenes
