// The notice screen: the game's name, one message and a button that closes the window. The
// window shows it when the game cannot start, so the player sees why instead of a window
// that vanishes.
#include "platform/engine.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {
std::string& NoticeText() {
    static std::string text;
    return text;
}
}  // namespace

void SetNoticeText(const std::string& text) { NoticeText() = text; }

void BuildNoticeScene() {
    Object* canvas = Object::Create("Notice");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Image>()->color = palette::kBar;
    MakeLabel(canvas, "Title", "Storeys", 140, 300, kCanvasWidth - 280, 110, 84, palette::kGold, TextAlign::Center,
              true);
    MakeLabel(canvas, "Text", NoticeText(), 90, 520, kCanvasWidth - 180, 760, 40, palette::kWhite);
    Button* close = MakeButton(canvas, "Close", "button_primary", 340, 1400, 400, 140, "OK", 56);
    close->onClick += [] { Engine::Get().Quit(); };
}

}  // namespace scenes
