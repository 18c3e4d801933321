// A decorative mover: drifts its object to and fro between two bounds at a speed of its
// own, facing the way it goes (a cloud, a bird behind the tower).
#pragma once

#include "platform/component.h"
#include "platform/ui.h"

class Motion : public engine::Component {
public:
    // Canvas units one unit of `speed` moves in a second.
    static constexpr float kUnitsPerSpeed = 100;

    float leftBound = 0, rightBound = 0;  // anchored x, set by the scene
    float speed = 0;                      // drawn at start, 0.15 to 0.25
    bool leftSide = true;                 // moving right
    bool rightSide = false;               // moving left
    bool working = false;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Mirror();
    engine::RectTransform* rect_ = nullptr;
    engine::Image* image_ = nullptr;
};
