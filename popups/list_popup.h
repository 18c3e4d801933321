// The shape the managers and upgrades popups share: a scrolling list of offers of one
// building, each row with a cash button and a gold button, shown and hidden by the popup's
// animator and kept current by the main screen's refresh. Only what a purchase does differs;
// the popups supply that.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"
#include "popups/screen_requests.h"

class PlayerManager;
class ListPopup;
class OpenCloseAudioSource;

// One offer of a list popup. The cash button is either available (its sprite says so and a
// press buys) or disabled (a press does nothing); the gold button always answers and buys
// when the gold is enough. A bought offer keeps its place until the popup is next opened,
// both buttons dead and the cash button saying so, so that a quick second tap lands on it
// and not on the offer that would have moved up under the finger.
class ListPopupRow : public engine::Component {
public:
    // ---- wired by the row's builder ----
    engine::Ref<engine::Image> backgroundImage;
    std::array<std::string, 2> backgroundSprites;  // even indices, odd indices
    engine::Ref<engine::Label> nameText;
    engine::Ref<engine::Label> descriptionText;
    engine::Ref<engine::Label> costText;
    engine::Ref<engine::Button> buyButton;
    std::string availableButtonSprite, dissableButtonSprite;
    engine::Ref<engine::Label> buyButton_text;
    engine::Ref<engine::Image> symbolOfSlotImage;
    engine::Ref<engine::Button> buyByGoldButton;
    engine::Ref<engine::Label> buyByGoldButton_text;
    // Shown while the offer's floor is not open, so a disabled cash button says why.
    engine::Ref<engine::Object> floorLockedMark;

    // ---- state ----
    int index = 0;               // the offer's index in its catalogue list
    float cost = 0;              // the cash price, read by the main screen's refresh
    bool haveListener = false;   // the cash press handler is attached
    int numberOfBuilding = 1;    // the building (1 to 10) the offer belongs to

    // Available exactly when `canBuy` and the offer's floor has a floor row; also attaches
    // the gold handler, and the cash handler once the button is first available.
    void RefreshBuyButtonStatus(bool canBuy);
    void AddListenerToBuyButton();
    void AddListenerToBuyByGoldButton();
    bool buyButtonAvailable() const { return available_; }
    bool bought() const { return bought_; }

    // Set by the popup before the row is filled.
    void SetOwner(ListPopup& owner) { owner_ = &owner; }
    // The texts that depend on the language, again.
    virtual void RefreshLanguage() = 0;

protected:
    // What the concrete row knows of its offer.
    struct Offer {
        int floor = 0;  // the floor it acts on, a global floor index
        int numberOfBuilding = 1;
        float cost = 0;
        float costByGold = 0;
        std::string name;
        std::string description;
        std::string buttonCaptionKey;
    };
    // Fills the shared widgets: background and name colour by the parity of `offerIndex`,
    // floor symbol, texts, prices; then the cash button's state for the current cash.
    void Fill(int offerIndex, const Offer& offer);
    // The texts that depend on the language: the effect and the cash button's caption.
    void SetLanguageTexts(const std::string& description, const std::string& buttonCaptionKey);

    // The purchase after payment: the bought flag is set and the price paid; the concrete
    // row applies the effect on the floor.
    virtual void MarkBought(PlayerManager& record) = 0;
    virtual void Deliver(PlayerManager& record) = 0;
    // The row's own flag for the gold handler.
    virtual bool& goldListenerFlag() = 0;
    // The cash button's caption once the offer is bought.
    virtual const char* boughtCaptionKey() const = 0;

    ListPopup* owner() const { return owner_; }
    PlayerManager* record() const;

private:
    void OnBuyButtonPressed();
    void OnBuyByGoldButtonPressed();
    void Bought();
    void ShowAsBought();
    void ClearListeners();

    ListPopup* owner_ = nullptr;  // the popup that made the row; it outlives its rows
    engine::Ref<engine::Image> buyButtonImage_;  // the cash button's picture, found once
    int floor_ = 0;
    float costByGold_ = 0;
    bool available_ = false;
    bool bought_ = false;
    bool floorOpenDrawn_ = false;  // the floor's state the widgets show
    std::string captionKey_;       // the buy button's word while the cash covers the price
    bool drawn_ = false;           // the widgets show the state above
    engine::Event::Handle cashHandler_ = 0, goldHandler_ = 0;
};

// The popup: its rows live from Display to Hide and are rebuilt from the player record at
// each opening, so an offer bought earlier shows no more after the next opening.
class ListPopup : public engine::Component {
public:
    engine::Event OnPopupClose;  // the player closed the popup

    // ---- wired by the popup's builder ----
    engine::Ref<engine::Object> scrollViewContent;  // parent of the rows
    engine::Ref<engine::Label> title, title_desc;
    engine::Ref<engine::Object> emptyList;          // shown while the building has no offer left
    engine::Ref<engine::Label> emptyListText;

    // ---- handed over by the scene ----
    RefreshRequest* refresh = nullptr;
    FloorRows* floorRows = nullptr;
    const FloorPictures* floorPictures = nullptr;
    engine::Ref<OpenCloseAudioSource> clickSound;
    engine::Ref<engine::AudioSource> buySound;  // a quiet chime when an offer is bought
    engine::ScopedConnection languageChange;  // RefreshLanguage on a new language

    // ---- state ----
    engine::Ref<engine::Animator> animator;  // taken from the popup's own object in Awake
    // The rows made by the last Display, rows of other buildings included (inactive).
    std::vector<engine::Ref<ListPopupRow>> panels;
    PlayerManager* record = nullptr;  // the player record of the last Display

    void Awake() override;

    // Builds the rows of every offer not taken yet, keeps only the building's own shown,
    // starts the first-opening tutorial stage once, then shows the popup.
    void Display(int numberOfBuilding);
    // Hides the popup and destroys its rows.
    void Hide();
    // The popup is fully shown: its fade group takes input, blocks it and has alpha 1.
    bool GetStatus() const;
    // The close button: Hide, the click sound, then OnPopupClose.
    void ExitButtonPressed();
    // The cash buttons of the building's rows against the player's cash (the main screen's
    // refresh).
    void RefreshBuyButtons(float cash);
    // The titles, the empty-list line and every row's texts in the current language.
    void RefreshLanguage();

    // Rows of the building on show, bought ones included.
    int visibleRows() const;

protected:
    struct Texts {
        const char* titleKey;
        const char* titleDescKey;
        const char* emptyListKey;
        const char* firstOpeningKey;  // preference set to 1 after the first display
        int tutorialStep;
    };
    virtual Texts texts() const = 0;
    virtual int numberOfOffers() const = 0;
    virtual bool IsTaken(const PlayerManager& record, int index) const = 0;
    // Makes a row from the row template under `parent` and fills it for `index`.
    virtual ListPopupRow* MakeRow(engine::Object* parent, int index) = 0;

    // MakeRow of a popup whose rows are of type Row: the row is named "<prefix><index>" so
    // that scripts find it by path, joins this popup, and is filled.
    template <class Row>
    ListPopupRow* MakeRowFrom(const std::function<Row*(engine::Object*)>& rowTemplate, const char* prefix,
                              engine::Object* parent, int index) {
        if (!rowTemplate) return nullptr;
        Row* row = rowTemplate(parent);
        row->object().SetName(prefix + std::to_string(index));
        row->SetOwner(*this);
        row->Initialize(index);
        return row;
    }

private:
    void SetTitles();
    void DestroyRows();
    void ShowEmptyLineIfNoRow();
    int shownBuilding_ = 1;
};
