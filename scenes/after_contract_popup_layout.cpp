// The reward popup's layout: three large offers stacked, each a button with its picture.
#include "platform/animator.h"
#include "popups/after_contract_popup.h"
#include "scenes/builders.h"
#include "scenes/widgets.h"

namespace scenes {

using namespace engine;

namespace {

// Builds the reward popup inside the common popup frame and hands its widgets to the
// AfterContractPopup component. The three offers share one helper, which differs by index, sprites
// and caption colour, and each tap reports its index to OnGetProfit. Captions start empty here.
constexpr float kPanelWidth = 860, kPanelHeight = 1080;
constexpr float kOfferWidth = 740, kOfferHeight = 230;

// An offer: its button, the picture at the left and the caption; returns the caption.
Label* MakeOffer(Object* panel, AfterContractPopup* reward, int index, const char* sprite, const char* picture,
                 Color captionColor, Image** pictureOut = nullptr) {
    // Offers start every 270 units: 180, 450 and 720. The last ends at 950, inside the 1080-high
    // panel.
    const float y = 180 + static_cast<float>(index) * (kOfferHeight + 40);
    Button* b = MakeButton(panel, "Reward" + std::to_string(index + 1), sprite, 60, y, kOfferWidth, kOfferHeight);
    Image* image = MakeImage(&b->object(), "Picture", picture, 30, 35, 160, 160);
    image->preserveAspect = true;
    // The picture lies over the button, so it must not take the tap itself.
    image->raycastTarget = false;
    if (pictureOut != nullptr) *pictureOut = image;
    // The index is captured by value because the handler runs long after this call returns.
    b->onClick += [reward, index] { reward->OnGetProfit(index); };
    return MakeLabel(&b->object(), "Text", "", 210, 20, kOfferWidth - 240, kOfferHeight - 40, 44, captionColor,
                     TextAlign::Center, true);
}

}  // namespace

AfterContractPopup* BuildAfterContractPopup(Object* parent) {
    Object* panel = MakePopupFrame(parent, "AfterContractPopup", kPanelWidth, kPanelHeight);
    // The component sits on the frame's parent object, where the animator is, not on the panel.
    Object* popup = panel->parent();
    auto* reward = popup->AddComponent<AfterContractPopup>();
    reward->anim = popup->GetComponent<Animator>();
    reward->title = MakeLabel(panel, "Title", "", 40, 20, 780, 110, 56, palette::kWhite, TextAlign::Center, true);
    reward->button_1_text = MakeOffer(panel, reward, 0, "button_secondary", "icon_clock", palette::kWhite);
    reward->button_2_text = MakeOffer(panel, reward, 1, "button_gold", "gold", palette::kInk);
    Image* portrait = nullptr;
    // Only this offer passes an output pointer, since the component keeps a reference to the third
    // picture alone.
    reward->button_3_text = MakeOffer(panel, reward, 2, "button_primary", "manager_portrait", palette::kWhite, &portrait);
    reward->button_3_image = portrait;
    return reward;
}

}  // namespace scenes
