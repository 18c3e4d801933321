// The managers popup: the managers of the building on show that are not hired yet, each for
// cash or for gold. A hired manager either runs its floor by itself or cuts its level cost.
#pragma once

#include <functional>

#include "economy/catalogue.h"
#include "popups/list_popup.h"

class ManagerPanel;

// Makes one manager row under `parent` and returns it.
using ManagerRowTemplate = std::function<ManagerPanel*(engine::Object* parent)>;

// Puts a manager whose hire is already recorded to work: its picture on the floor row of a
// floor that runs by itself, the floor's manager (running it, or cutting its level cost)
// and the cash-per-second display. The contract reward hires through this too.
void PutHiredManagerToWork(const ManagerData& data, PlayerManager& record, FloorRows* rows);
// Hires manager `managerIndex` without payment: the bought flag, then PutHiredManagerToWork.
void HireManager(int managerIndex, const ManagerData& data, PlayerManager& record, FloorRows* rows);

class ManagerPanel : public ListPopupRow {
public:
    static constexpr const char* kButtonCaptionKey = "ManagersPanel_HireButtonText";
    static constexpr const char* kBoughtCaptionKey = "ManagersPanel_HiredText";

    engine::Ref<engine::Image> image;  // the manager's portrait
    ManagerData data;
    bool haveListenerGoldBuy = false;

    // Fills the row from the catalogue record of manager `managerIndex`.
    void Initialize(int managerIndex);
    void RefreshLanguage() override { SetLanguageTexts(data.description(), kButtonCaptionKey); }

protected:
    void MarkBought(PlayerManager& record) override;
    void Deliver(PlayerManager& record) override;
    bool& goldListenerFlag() override { return haveListenerGoldBuy; }
    const char* boughtCaptionKey() const override { return kBoughtCaptionKey; }
};

class ManagersPopup : public ListPopup {
public:
    static constexpr const char* kFirstOpeningKey = "ManagersPopup";
    static constexpr int kTutorialStep = 3;

    ManagerRowTemplate panelTemplate;  // the row template, set by the builder

protected:
    Texts texts() const override;
    int numberOfOffers() const override;
    bool IsTaken(const PlayerManager& record, int index) const override;
    ListPopupRow* MakeRow(engine::Object* parent, int index) override;
};
