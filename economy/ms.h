// The persistent task runner: the floors' production cycles and manager loops, the
// contract and the booster timer run on MS::instance, which survives scene loads.
#pragma once

#include "platform/singleton.h"

class MS : public engine::SingleInstance<MS> {
public:
    void Awake() override { ClaimInstance(); }
};
