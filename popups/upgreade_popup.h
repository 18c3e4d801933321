// The upgrades popup: the profit upgrades of the building on show that are not bought yet,
// each for cash or for gold. An upgrade multiplies the profit of its own floor for good,
// until a contract clears the bought upgrades.
#pragma once

#include <functional>

#include "economy/catalogue.h"
#include "popups/list_popup.h"

class UpgreadePanel;

// Makes one upgrade row under `parent` and returns it.
using UpgreadeRowTemplate = std::function<UpgreadePanel*(engine::Object* parent)>;

class UpgreadePanel : public ListPopupRow {
public:
    static constexpr const char* kButtonCaptionKey = "UpgradesPanel_BuyButtonText";
    static constexpr const char* kBoughtCaptionKey = "UpgradesPanel_BoughtText";

    UpgreadeData data;
    bool haveListenerByGold = false;

    // Fills the row from the catalogue record of upgrade `upgreadeIndex`.
    void Initialize(int upgreadeIndex);
    void RefreshLanguage() override { SetLanguageTexts(data.description(), kButtonCaptionKey); }

protected:
    void MarkBought(PlayerManager& record) override;
    // Both kinds of upgrade act on the record's own floor only.
    void Deliver(PlayerManager& record) override;
    bool& goldListenerFlag() override { return haveListenerByGold; }
    const char* boughtCaptionKey() const override { return kBoughtCaptionKey; }
};

class UpgreadePopup : public ListPopup {
public:
    static constexpr const char* kFirstOpeningKey = "UpgradesPopup";
    static constexpr int kTutorialStep = 6;

    UpgreadeRowTemplate panelTemplate;  // the row template, set by the builder

protected:
    Texts texts() const override;
    int numberOfOffers() const override;
    bool IsTaken(const PlayerManager& record, int index) const override;
    ListPopupRow* MakeRow(engine::Object* parent, int index) override;
};
