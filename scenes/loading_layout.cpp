// The loading screen's layout: the roof with the game's name on its sign, and the progress bar.
#include "flow/loading.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

void BuildLoadingScene() {
    Object* canvas = Object::Create("Loading");
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Image>()->color = palette::kBar;
    MakeImage(canvas, "Roof", "roof", 0, 420, kCanvasWidth, 360);
    // The game's name lit up on the roof's sign.
    MakeLabel(canvas, "Title", kGameName, 310, 466, 460, 110, 84, palette::kGold, TextAlign::Center, true);
    MakeImage(canvas, "Track", "progress_track", 190, 1200, 700, 64);
    Image* fill = MakeImage(canvas, "Fill", "progress_fill", 190, 1200, 700, 64);
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    auto* loading = canvas->AddComponent<Loading>();
    loading->progressSlider = fill;
}

}  // namespace scenes
