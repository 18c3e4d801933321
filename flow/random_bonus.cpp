// The random bonus's crossing, its tap and its payouts.
#include "flow/random_bonus.h"

#include <string>

#include "economy/player_manager.h"
#include "flow/game_manager.h"
#include "platform/display_options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "popups/random_bonus_popup.h"
#include "services/orvin_ads_manager.h"
#include "text/number_formatter.h"

namespace {
constexpr float kLeastPayout = 100;
}

void RandomBonus::Awake() {
    working = false;
    leftSide = true;
    rightSide = false;
    // Without these two references the component switches itself off, and rect_ stays null, which
    // Update and so the crossings depend on.
    if (!canvas || !bonusCashText) {
        engine::Log::Error("Some references is empty!");
        SetEnabled(false);
        return;
    }
    if (!anim) anim = object().GetComponent<engine::Animator>();
    rect_ = object().GetComponent<engine::RectTransform>();
    if (!randomBonusPopup) {
        if (auto* e = engine::Engine::current()) randomBonusPopup = e->FindObjectOfType<RandomBonusPopup>(true);
    }
}

// Alternates between waiting and crossing. While not working it counts the pause down, then starts
// a crossing and takes its first step in the same frame. On reaching the far bound it flips the
// direction flags before EndCrossing, so the next crossing sets out from the side where this one
// ended. The pause starts at zero, so the first crossing begins at once.
void RandomBonus::Update() {
    if (rect_ == nullptr) return;
    if (!working) {
        if (pauseLeft_ > 0) {
            pauseLeft_ -= engine::Time::deltaTime();
            return;
        }
        StartCrossing();
    }
    const float x = rect_->anchoredPosition->x;
    const float step = speed * engine::Time::deltaTime();
    if (leftSide && !rightSide) {
        if (x < rightBound) {
            rect_->anchoredPosition.SetX(x + step);
            return;
        }
        leftSide = false;
        rightSide = true;
    } else if (rightSide && !leftSide) {
        if (x > leftBound) {
            rect_->anchoredPosition.SetX(x - step);
            return;
        }
        leftSide = true;
        rightSide = false;
    } else {
        engine::Log::Error("Unavailable status for random bonus!");
        leftSide = true;
        rightSide = false;
    }
    EndCrossing();
}

void RandomBonus::StartCrossing() {
    // The + 1 lets maxHeight itself be drawn.
    rect_->anchoredPosition.SetY(static_cast<float>(engine::Random::Range(minHeight, maxHeight + 1)));
    rect_->anchoredPosition.SetX(leftSide ? leftBound : rightBound);
    float seconds = engine::Random::Range(minCrossingSeconds, maxCrossingSeconds);
    // It still crosses with reduced motion, as part of the game, slowly enough to catch.
    if (engine::DisplayOptions::reducedMotion()) seconds *= 2;
    // The default bounds lie 1380 units apart: in 10 seconds that is 138 units a second, or 69
    // when reduced motion doubles the time. The test avoids dividing by zero.
    speed = seconds > 0 ? (rightBound - leftBound) / seconds : 0;
    working = true;
    canBeClickable = true;
}

void RandomBonus::EndCrossing() {
    working = false;
    pauseLeft_ = pauseSeconds;
    // A cleared flag here means that the drone was tapped and a show trigger was fired; an
    // untapped crossing needs no restart.
    if (!canBeClickable) {
        if (auto* a = anim.get()) a->SetTrigger("RestartAnimation");
    }
}

// Half the base, but at least 100: a base of 1000 gives 500, a base of 150 gives 100 instead of
// 75.
float RandomBonus::AdvertAmount(float extraCash) {
    const float half = extraCash * 0.5f;
    return half > kLeastPayout ? half : kLeastPayout;
}

float RandomBonus::DirectAmount(float extraCash) { return extraCash > kLeastPayout ? extraCash / 5 : kLeastPayout; }

float RandomBonus::CountExtraCash() const {
    const GameManager* gm = gameManager.get();
    return gm != nullptr ? gm->CountExtraCash() : 0.0f;
}

void RandomBonus::ClickedAction() {
    if (!canBeClickable) return;
    // Cleared before anything is paid, so further taps find the crossing used up until
    // StartCrossing sets it again.
    canBeClickable = false;
    const int r = engine::Random::Range(0, 10);
    const float base = CountExtraCash();
    if (r <= 5) {
        // Only kept for now; AddCashAfterAds pays it once the break is rewarded.
        cash = AdvertAmount(base);
        // The delegate is static and runs later, so it holds a Ref and tests it when called, not a
        // bare this.
        engine::Ref<RandomBonus> self(this);
        RandomBonusPopup::afterConfirmationDelegate = [self] {
            if (auto* bonus = self.get()) bonus->DelegateAfterConfirmation_RandomBonusWithAds();
        };
        if (auto* popup = randomBonusPopup.get()) {
            StartRoutine(popup->CallConfirmationPanel("ConfirmationPanel_RandomBonus", cash));
        } else {
            // Without the popup no question is asked and this tap pays nothing.
            engine::Log::Warning("RandomBonus: the scene has no question popup");
        }
        if (auto* a = anim.get()) a->SetTrigger("ShowWithAds");
        return;
    }
    cash = DirectAmount(base);
    engine::SetText(bonusCashText, "+" + NumberFormatter::ToString(cash, true, true, true));
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(cash);
    if (auto* a = anim.get()) a->SetTrigger("Show");
}

void RandomBonus::DelegateAfterConfirmation_RandomBonusWithAds() {
    if (OrvinADSManager::instance) OrvinADSManager::instance->ShowRewardedVideo(BoosterType::randomBonus);
}

void RandomBonus::AddCashAfterAds() {
    if (auto* record = PlayerManager::instance()) record->IncrementCashBy(cash);
}
