// The layout the managers and upgrades popups share: the card with its title, sub-heading,
// close button, scrolling list and empty-list line, and the row with its picture, floor
// symbol, texts and two buy buttons.
#pragma once

#include <string>

#include "platform/object.h"

class ListPopup;
class ListPopupRow;

namespace scenes {

// Lays out `popup`, a component of the popup object made by MakePopupFrame whose card is
// `panel`, and wires its widgets.
void LayOutListPopup(ListPopup& popup, engine::Object* panel);

// The row's object (named `name`), its widgets wired into `row`; returns the picture's
// object so the caller can wire the picture where its row keeps one.
engine::Object* LayOutListPopupRow(ListPopupRow& row, const std::string& pictureSprite);

}  // namespace scenes
