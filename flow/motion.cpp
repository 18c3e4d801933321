// The decorative mover.
#include "flow/motion.h"

#include "platform/display_options.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/time.h"

// Drifts an object between two x bounds, starting at a random place and always rightward first.
// Awake looks up the rectangle and image; without a rectangle nothing moves, without an image only
// the mirroring is lost. Update then steps by frame time and turns at each bound, with exactly one
// direction flag set.
void Motion::Awake() {
    leftSide = true;
    rightSide = false;
    working = false;
    rect_ = object().GetComponent<engine::RectTransform>();
    image_ = object().GetComponent<engine::Image>();
}

void Motion::Start() {
    if (rect_ != nullptr) rect_->anchoredPosition.SetX(engine::Random::Range(leftBound, rightBound));
    speed = engine::Random::Range(0.15f, 0.25f);
}

void Motion::Update() {
    // Scenery keeps still for a player who asked for less motion.
    if (rect_ == nullptr || engine::DisplayOptions::reducedMotion()) return;
    float x = rect_->anchoredPosition->x;
    // A speed of 0.2 gives 0.2 * 100 = 20 canvas units a second, whatever the frame rate.
    const float step = speed * kUnitsPerSpeed * engine::Time::deltaTime();
    if (leftSide && !rightSide) {
        if (x < rightBound) {
            x += step;
        } else {
            // The turning frame only flips the flags; movement resumes on the next one.
            leftSide = false;
            rightSide = true;
            Mirror();
        }
    } else if (rightSide && !leftSide) {
        if (x > leftBound) {
            x -= step;
        } else {
            leftSide = true;
            rightSide = false;
            Mirror();
        }
    } else {
        engine::Log::Error("Unavailable status for random bonus!");
        leftSide = true;
        rightSide = false;
    }
    rect_->anchoredPosition.SetX(x);
}

void Motion::Mirror() {
    if (image_ != nullptr) image_->flipHorizontal = !image_->flipHorizontal;
}
