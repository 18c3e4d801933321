// What a floor row asks of the main-scene controller: small interfaces the controller
// implements and the scene builder hands to every row it makes. A row handed none prices
// by x1, keeps its template's background and cannot open its floor.
#pragma once

#include <string>

// The global bulk option of the SIMPLE upgrade system, 0 to 3 (x1, x5, x10, MAX).
class BulkOption {
public:
    virtual ~BulkOption() = default;
    virtual int globalBulkOption() const = 0;
};

// The row background of a building (1 to 10); empty when there is none.
class RowSprites {
public:
    virtual ~RowSprites() = default;
    virtual const std::string& RowBackground(int building) const = 0;
};

// Opens a bought floor whose renovation is over: the buy row at `index` gives way to a
// floor row.
class FloorUnlock {
public:
    virtual ~FloorUnlock() = default;
    virtual void OnBuySlotButtonUnlockPressed(int index) = 0;
};
