// What the tasks popup and the finish popup ask of the buy row they were opened for. The
// buy row (floors/) implements it; the popups hold it by weak reference, so a row that goes
// while a popup stands open is simply not there any more.
#pragma once

#include "platform/component.h"

class FloorForSale : public engine::Component {
public:
    // The tasks popup's build button: asks for the floor's purchase.
    virtual void RequestPurchase() = 0;
    // The finish popup, paid: the renovation counts as over from now on.
    virtual void FinishRenovationEarly() = 0;
    // The renovation needs no finishing any more: nothing may be charged for it.
    virtual bool RenovationOver() const = 0;
};
