// The list popup and its rows: building the rows of one building, the two buy buttons, the
// purchase steps both popups share, and showing and hiding.
#include "popups/list_popup.h"

#include "economy/player_manager.h"
#include "economy/string_lookup.h"
#include "persistence/settings_game.h"
#include "platform/prefs.h"
#include "popups/missing_cash.h"
#include "popups/sound.h"
#include "popups/tutorial_manager.h"
#include "text/game_colors.h"
#include "text/number_formatter.h"

// --- Rows ---------------------------------------------------------------------------------

PlayerManager* ListPopupRow::record() const { return owner_ ? owner_->record : nullptr; }

// Needs SetOwner first: the floor symbol, the player record and the floor rows are all reached
// through the owner.
void ListPopupRow::Fill(int offerIndex, const Offer& offer) {
    index = offerIndex;
    numberOfBuilding = offer.numberOfBuilding;
    floor_ = offer.floor;
    cost = offer.cost;
    costByGold_ = offer.costByGold;

    // Parity is that of the catalogue index, not of the place on screen, so an offer keeps its
    // colours when others are bought: 0 and 2 take the first set, 1 and 3 the second.
    const bool odd = offerIndex % 2 != 0;
    if (auto* image = backgroundImage.get()) image->sprite = backgroundSprites[odd ? 1 : 0];
    if (auto* label = nameText.get()) {
        label->SetText(offer.name);
        label->SetColor(odd ? GameColors::managerOrUpgradeSlot_TitleColor_v2 : GameColors::managerOrUpgradeSlot_TitleColor_v1);
    }
    if (auto* image = symbolOfSlotImage.get(); image && owner_ && owner_->floorPictures) {
        image->sprite = owner_->floorPictures->FloorSymbol(offer.floor);
    }
    // Comes before the refresh below, which reads the caption key stored here.
    SetLanguageTexts(offer.description, offer.buttonCaptionKey);
    SetText(costText, NumberFormatter::ToString(cost, false, true, true));
    SetText(buyByGoldButton_text, NumberFormatter::ToString(costByGold_, false, false, true));

    if (auto* button = buyButton.get()) buyButtonImage_ = button->object().GetComponent<engine::Image>();
    // Forces the refresh below to write the widgets even if the state equals the one last drawn.
    drawn_ = false;
    ClearListeners();
    const PlayerManager* player = record();
    RefreshBuyButtonStatus(player != nullptr && player->cash >= cost);
}

void ListPopupRow::SetLanguageTexts(const std::string& description, const std::string& buttonCaptionKey) {
    SetText(descriptionText, description);
    captionKey_ = buttonCaptionKey;
    // A bought row keeps its bought caption through a change of language.
    SetText(buyButton_text, StringLookup::Lookup(bought_ ? std::string(boughtCaptionKey()) : buttonCaptionKey));
}

void ListPopupRow::RefreshBuyButtonStatus(bool canBuy) {
    if (bought_) return;  // stays as bought until the popup is next opened
    // The gold handler is attached whatever the cash or the floor's state, since the gold button
    // always answers.
    AddListenerToBuyByGoldButton();
    const FloorRows* rows = owner_ ? owner_->floorRows : nullptr;
    // Without an owner or floor rows the floor counts as not open, which disables the cash button.
    const bool floorOpen = rows != nullptr && rows->IsFloorRow(floor_);
    const bool available = canBuy && floorOpen;
    // The handler stays attached when the cash later drops below the price; OnBuyButtonPressed
    // checks available_ itself.
    if (available) AddListenerToBuyButton();
    // A grey button of an open floor says how much cash is missing.
    const PlayerManager* player = record();
    const std::string missing = floorOpen && !available && player != nullptr ? MissingCashText(cost, player->cash) : "";
    // Set before the early return below, because the missing amount changes with the cash while
    // the button stays grey. With a cost of 500, cash going from 300 to 350 changes the text but
    // not `available`.
    SetText(buyButton_text, missing.empty() ? StringLookup::Lookup(captionKey_) : missing);
    // The refresh runs every frame over every row: the widgets change only with the state.
    if (drawn_ && available == available_ && floorOpen == floorOpenDrawn_) return;
    available_ = available;
    floorOpenDrawn_ = floorOpen;
    drawn_ = true;
    if (auto* mark = floorLockedMark.get()) mark->SetActive(!floorOpen);
    if (auto* button = buyButton.get()) button->interactable = available_;
    if (auto* image = buyButtonImage_.get()) image->sprite = available_ ? availableButtonSprite : dissableButtonSprite;
}

void ListPopupRow::AddListenerToBuyButton() {
    // The refresh comes here again and again; without the flag each pass would add another handler
    // to the same button.
    if (haveListener) return;
    if (auto* button = buyButton.get()) cashHandler_ = button->onClick.Add([this] { OnBuyButtonPressed(); });
    haveListener = true;
}

void ListPopupRow::AddListenerToBuyByGoldButton() {
    // A reference to the concrete row's own flag, so the assignment below writes into that row.
    bool& attached = goldListenerFlag();
    if (attached) return;
    if (auto* button = buyByGoldButton.get()) goldHandler_ = button->onClick.Add([this] { OnBuyByGoldButtonPressed(); });
    attached = true;
}

void ListPopupRow::ClearListeners() {
    // Handle 0 stands for "not attached". Handles and flags are reset together, so the next
    // refresh of an unbought row can attach afresh.
    if (auto* button = buyButton.get(); button && cashHandler_ != 0) button->onClick.Remove(cashHandler_);
    if (auto* button = buyByGoldButton.get(); button && goldHandler_ != 0) button->onClick.Remove(goldHandler_);
    cashHandler_ = goldHandler_ = 0;
    haveListener = false;
    goldListenerFlag() = false;
}

void ListPopupRow::OnBuyButtonPressed() {
    PlayerManager* player = record();
    // A disabled button does nothing; nor does a press that comes after cash was spent
    // elsewhere in the same frame, before the refresh could disable it.
    if (bought_ || !available_ || player == nullptr || player->cash < cost) return;
    if (auto* button = buyButton.get()) button->interactable = false;
    // The record is marked and the price paid before Bought runs, so Deliver finds both done.
    MarkBought(*player);
    player->DecrementCashBy(cost);
    Bought();
}

void ListPopupRow::OnBuyByGoldButtonPressed() {
    PlayerManager* player = record();
    // Gold equal to the price is enough. Unlike the cash path, this one doesn't ask for
    // available_, so the offer can be bought with gold while the cash button is grey.
    if (bought_ || player == nullptr || player->gold < costByGold_) return;
    if (auto* button = buyButton.get()) button->interactable = false;
    MarkBought(*player);
    player->DecrementGoldBy(costByGold_);
    Bought();
}

void ListPopupRow::Bought() {
    PlayerManager* player = record();
    if (player != nullptr) Deliver(*player);
    ClearListeners();
    available_ = false;
    // Must be set before the refresh request at the end: from here on RefreshBuyButtonStatus
    // returns at once, so it can neither attach the handlers again nor enable the cash button.
    bought_ = true;
    ShowAsBought();
    if (owner_ != nullptr) {
        const SettingsGame* settings = SettingsGame::instance();
        // With no settings object the chime plays; only settings with the sound off silence it.
        if (auto* sound = owner_->buySound.get(); sound && (settings == nullptr || settings->isSound)) sound->Play();
    }
    // Comes last, so the main screen redraws with the price paid, the effect delivered and the row
    // shown as bought.
    if (RefreshRequest* refresh = owner_ ? owner_->refresh : nullptr) refresh->OnUpdateUI();
}

void ListPopupRow::ShowAsBought() {
    if (auto* button = buyButton.get()) button->interactable = false;
    if (auto* button = buyByGoldButton.get()) button->interactable = false;
    if (auto* image = buyButtonImage_.get()) image->sprite = dissableButtonSprite;
    if (auto* mark = floorLockedMark.get()) mark->SetActive(false);  // nothing is missing any more
    SetText(buyButton_text, StringLookup::Lookup(boughtCaptionKey()));
}

// --- The popup ------------------------------------------------------------------------------

void ListPopup::Awake() { animator = object().GetComponent<engine::Animator>(); }

void ListPopup::SetTitles() {
    const Texts t = texts();
    SetText(title, StringLookup::Lookup(t.titleKey));
    SetText(title_desc, StringLookup::Lookup(t.titleDescKey));
    SetText(emptyListText, StringLookup::Lookup(t.emptyListKey));
}

void ListPopup::Display(int numberOfBuilding) {
    const Texts t = texts();
    SetTitles();

    // A second Display without a Hide in between starts the list afresh rather than
    // listing every offer twice.
    DestroyRows();
    shownBuilding_ = numberOfBuilding;
    // Set before any row is made, as Fill reads the record through the owner to decide the cash
    // button's first state.
    record = PlayerManager::instance();
    if (engine::Object* content = scrollViewContent.get(); content && record) {
        const int count = numberOfOffers();
        for (int i = 0; i < count; ++i) {
            // A taken offer gets no row, but `i` remains the catalogue index, so the names and
            // colours of the other rows don't shift.
            if (IsTaken(*record, i)) continue;
            ListPopupRow* row = MakeRow(content, i);
            if (row == nullptr) continue;
            panels.emplace_back(row);
            // Rows of other buildings are made too but kept inactive. Display(2) with offers of
            // buildings 1, 2 and 2 makes three rows, and visibleRows gives 2.
            if (row->numberOfBuilding != numberOfBuilding) row->object().SetActive(false);
        }
    }
    ShowEmptyLineIfNoRow();

    // The tutorial step plays until the preference holds 1, which the first display sets, so later
    // openings skip it.
    if (engine::PlayerPrefs::GetInt(t.firstOpeningKey) != 1) {
        TutorialManager::PlayTutorialStep(t.tutorialStep);
        engine::PlayerPrefs::SetInt(t.firstOpeningKey, 1);
    }
    if (auto* a = animator.get()) a->SetTrigger("Show");
}

void ListPopup::Hide() {
    if (auto* a = animator.get()) a->SetTrigger("Hide");
    DestroyRows();
}

bool ListPopup::GetStatus() const {
    // An object without a fade group counts as not open.
    const auto* group = object().GetComponent<engine::FadeGroup>();
    return group != nullptr && group->fullyOpen();
}

void ListPopup::ExitButtonPressed() {
    // The rows are gone before OnPopupClose fires, so its listeners find `panels` empty.
    Hide();
    if (auto* sound = clickSound.get()) sound->PlaySound();
    OnPopupClose.Invoke();
}

void ListPopup::RefreshBuyButtons(float cash) {
    // Rows of the other buildings are never shown (the next Display rebuilds the list), so
    // only the building's own rows follow the cash.
    for (const auto& ref : panels) {
        if (ListPopupRow* row = ref.get(); row && row->numberOfBuilding == shownBuilding_) {
            // A price equal to the cash can be paid, the same rule as in Fill and in the press
            // handler.
            row->RefreshBuyButtonStatus(row->cost <= cash);
        }
    }
}

void ListPopup::RefreshLanguage() {
    SetTitles();
    for (const auto& ref : panels) {
        // Covers the hidden rows of other buildings as well.
        if (ListPopupRow* row = ref.get()) row->RefreshLanguage();
    }
}

int ListPopup::visibleRows() const {
    int shown = 0;
    for (const auto& ref : panels) {
        // Counts by building, not by whether the object is active. A bought row still counts, so
        // buying the last offer doesn't make the list count as empty before the next Display.
        if (const ListPopupRow* row = ref.get(); row && row->numberOfBuilding == shownBuilding_) ++shown;
    }
    return shown;
}

void ListPopup::DestroyRows() {
    for (const auto& ref : panels) {
        if (ListPopupRow* row = ref.get()) {
            // Deactivated first, so the row is out of sight without waiting for its destruction.
            row->object().SetActive(false);
            row->object().Destroy();
        }
    }
    panels.clear();
}

void ListPopup::ShowEmptyLineIfNoRow() {
    // Also shows the line when there was no player record or no content object, since no rows were
    // made then.
    if (auto* line = emptyList.get()) line->SetActive(visibleRows() == 0);
}
