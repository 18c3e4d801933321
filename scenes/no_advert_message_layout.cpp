// Layout of the "no advert" message: a dark pill above the bottom bar that lets taps through.
#include "popups/no_advert_message.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

NoAdvertMessage* BuildNoAdvertMessage(Object* parent) {
    Object* box = MakeBox(parent, "NoAdvertMessage", 90, kCanvasHeight - kBottomBarHeight - 360, 900, 170);
    auto* background = box->AddComponent<Image>();
    background->color = {0.10f, 0.11f, 0.16f, 0.88f};
    background->raycastTarget = false;
    auto* group = AddHiddenGroup(box);
    auto* message = box->AddComponent<NoAdvertMessage>();
    message->group = group;
    message->text = MakeLabel(box, "Text", "", 30, 10, 840, 150, 44, palette::kWhite, TextAlign::Center, true);
    return message;
}

}  // namespace scenes
