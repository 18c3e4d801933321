// The random bonus: a delivery drone that keeps crossing the floor list, each time at a new
// height, with a short pause off screen in between. A tap during a crossing pays cash, four
// times in ten at once, six times in ten after the player agrees to watch a sponsored break
// for a larger amount.
#pragma once

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/ui.h"

class GameManager;
class RandomBonusPopup;

class RandomBonus : public engine::Component {
public:
    // ---- scene fields ----
    engine::Ref<engine::Object> canvas;         // the main canvas; must be set
    engine::Ref<engine::Label> bonusCashText;   // the direct payout's amount; must be set
    engine::Ref<engine::Animator> anim;         // its own: "Show", "ShowWithAds", "RestartAnimation"
    engine::Ref<RandomBonusPopup> randomBonusPopup;  // the question; found in the scene if not set
    engine::Ref<GameManager> gameManager;       // the base amount (CountExtraCash)
    // Where a crossing runs, in anchored units of the object's left edge: from just off the
    // left side of the canvas to just off its right side.
    float leftBound = -300, rightBound = 1080;
    // The band of heights a crossing may take (anchored y of the top edge, inclusive).
    int minHeight = 200, maxHeight = 1400;
    // A crossing takes between these many seconds; the drone waits this long off screen.
    float minCrossingSeconds = 8, maxCrossingSeconds = 12;
    float pauseSeconds = 4;

    // ---- state ----
    bool leftSide = true;    // crossing to the right, from the left side
    bool rightSide = false;  // crossing to the left
    bool working = false;    // a crossing is under way
    bool canBeClickable = false;  // the current crossing has not been tapped yet
    float cash = 0;          // the last tap's payout, paid at once or kept for the advert
    float speed = 0;         // anchored units per second of the current crossing

    void Awake() override;
    void Update() override;

    // The tap: once per crossing.
    void ClickedAction();
    // "Yes" to the question: a sponsored break whose reward is the random bonus.
    void DelegateAfterConfirmation_RandomBonusWithAds();
    // The break's reward: pays the amount kept at the latest tap.
    void AddCashAfterAds();

    // The amounts a tap pays for a base of `extraCash`: after the advert, and at once.
    static float AdvertAmount(float extraCash);
    static float DirectAmount(float extraCash);

private:
    void StartCrossing();
    void EndCrossing();
    float CountExtraCash() const;

    engine::RectTransform* rect_ = nullptr;
    float pauseLeft_ = 0;  // seconds still to wait off screen before the next crossing
};
