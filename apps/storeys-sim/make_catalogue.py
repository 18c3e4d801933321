#!/usr/bin/env python3
"""Writes content/catalogue.json from the design tables below.

The catalogue is the designers' data; this script is how its numbers are made, so a change
of balance is a change of a table here, then `storeys-sim` to measure the pace it gives.
Run from anywhere: python3 apps/storeys-sim/make_catalogue.py
"""
import json
import os

KINDS = ["Bar", "Shop", "Cinema", "Factory", "Library", "Office", "Icecream", "Gym", "Radio", "Lab"]
KIND_FILE = [k.lower() for k in KINDS]

# Building 1, floor by floor: the tutorial building, paced by hand.
B1_COST = [4, 40, 400, 3.6e3, 3.2e4, 2.8e5, 2.4e6, 2.0e7, 1.0e8, 3.5e8]
B1_COST_MULT = [1.07, 1.08, 1.09, 1.10, 1.11, 1.12, 1.13, 1.14, 1.15, 1.15]
B1_TIME = [1, 3, 6, 12, 24, 48, 96, 192, 384, 768]
B1_PROFIT = [1, 8, 60, 420, 2.8e3, 1.9e4, 1.3e5, 8.0e5, 2.5e6, 6.0e6]
B1_RENOVATION = [30, 30, 60, 120, 240, 420, 600, 900, 1200, 1800]
TIME_MULT = 0.995
# Cycle lengths of the later buildings' floors, by kind.
LATER_TIME = [60, 120, 180, 240, 300, 420, 600, 900, 1200, 1800]

# Milestones: the stored multiplier is the floor's whole milestone factor from that level on
# (a reached milestone replaces the previous one), so each step is x2 or x3 on the last.
MILESTONES_B1 = [(10, 2), (25, 4), (50, 8), (100, 16), (200, 32), (300, 64), (400, 128)]
MILESTONES_LATER = [(10, 2), (25, 4), (50, 8), (100, 24), (150, 48), (200, 96)]

# Interior pieces per floor kind, in milestone order (localisation keys of their names).
INTERIOR_PIECES = {
    "Bar": ["STOOLS", "COUNTER", "TAPS", "JUKEBOX", "NEON_SIGN", "POOL_TABLE", "STAGE"],
    "Shop": ["SHELVES", "TILL", "RACKS", "MANNEQUIN", "FITTING_ROOM", "SHOWCASE", "CHANDELIER"],
    "Cinema": ["SEATS", "SCREEN", "PROJECTOR", "POPCORN", "SPEAKERS", "POSTERS", "VIP_BOX"],
    "Factory": ["BENCH", "CONVEYOR", "PRESS", "ROBOT_ARM", "CRANE", "FURNACE", "CONTROL_ROOM"],
    "Library": ["BOOKCASE", "READING_DESK", "LAMP", "GLOBE", "LADDER", "ARCHIVE", "DOME"],
    "Office": ["DESK", "COMPUTER", "PRINTER", "WATER_COOLER", "MEETING_TABLE", "SERVER", "LOUNGE"],
    "Icecream": ["FREEZER", "COUNTER", "CONE_STAND", "TOPPINGS", "SOFT_SERVE", "PARLOUR_TABLES", "SUNDAE_BAR"],
    "Gym": ["MATS", "DUMBBELLS", "TREADMILL", "BENCH_PRESS", "BOXING_BAG", "ROWING", "SAUNA"],
    "Radio": ["MICROPHONE", "MIXER", "ON_AIR_LAMP", "TURNTABLES", "ANTENNA", "STUDIO_GLASS", "SATELLITE"],
    "Lab": ["FLASKS", "MICROSCOPE", "CENTRIFUGE", "FUME_HOOD", "LASER", "REACTOR", "SUPERCOMPUTER"],
}
PALETTE = [
    [0.86, 0.42, 0.36, 1], [0.38, 0.62, 0.86, 1], [0.55, 0.40, 0.75, 1], [0.60, 0.60, 0.58, 1],
    [0.72, 0.55, 0.38, 1], [0.45, 0.70, 0.62, 1], [0.95, 0.70, 0.78, 1], [0.50, 0.78, 0.40, 1],
    [0.95, 0.62, 0.25, 1], [0.40, 0.80, 0.90, 1],
]
MANAGER_NAMES = ["Ada", "Bruno", "Chloe", "Dmitri", "Elena", "Farid", "Greta", "Hugo", "Ines", "Jonas",
                 "Kira", "Leon", "Maya", "Nils", "Olga", "Pablo", "Quinn", "Rosa", "Sami", "Tess"]


def sig(x, digits=3):
    """Rounds to a designer's number of significant digits."""
    if x == 0:
        return 0
    r = float("%.*g" % (digits, x))
    return int(r) if r == int(r) and abs(r) < 1e15 else r


def floor_record(i):
    b, k = i // 10 + 1, i % 10
    if b == 1:
        cost, mult, time, profit = B1_COST[k], B1_COST_MULT[k], B1_TIME[k], B1_PROFIT[k]
        renovation, max_level, milestones = B1_RENOVATION[k], 400, MILESTONES_B1
    else:
        # Later buildings continue the global order at a gentler x1.66 a floor, so the top
        # floor's prices stay well inside single precision at its highest level.
        # A new floor pays its price back in about 40 minutes at level 1, a little longer
        # on every floor up.
        steps = i - 9
        cost = B1_COST[9] * 10 ** (0.22 * steps)
        mult = round(1.07 + 0.003 * k, 3)
        time = LATER_TIME[k] * (1 + 0.1 * (b - 2))
        payback = 2500 * 1.03 ** steps
        profit = cost * time / payback
        renovation = B1_RENOVATION[k] * (1 + 0.6 * (b - 1)) + 600 * (b - 1)
        max_level, milestones = 200, MILESTONES_LATER
    return {
        "icon": "floor_" + KIND_FILE[k],
        "floorColor": PALETTE[k],
        "timerToUnlock": sig(renovation),
        "numberOfBuilding": b,
        "type": KINDS[k] + ("" if b == 1 else "_%d" % b),
        "isUnlocked": i == 0,
        "valueOfSpeedUp": sig(max(0.2, time * 0.15)),
        "maxLevel": max_level,
        "initialCost": sig(cost),
        "costMultiplier": mult,
        "initialTime": sig(time),
        "timeMultiplier": TIME_MULT,
        "initialProfit": sig(profit),
        "milestoneMultipliers": [{"level": l, "multiplier": m} for l, m in milestones],
        "interior": KIND_FILE[k] + ("" if b == 1 else "_later"),
    }


def interiors():
    out = []
    for k, kind in enumerate(KINDS):
        pieces = INTERIOR_PIECES[kind]
        for suffix, count in (("", len(MILESTONES_B1)), ("_later", len(MILESTONES_LATER))):
            out.append({
                "name": KIND_FILE[k] + suffix,
                "interiorObjects": [
                    {"name": "%s_%s" % (kind.upper(), p), "sprite": "interior_%s_%s" % (KIND_FILE[k], p.lower())}
                    for p in pieces[:count]
                ],
            })
    return out


def managers(floors):
    out = []
    for i, f in enumerate(floors):  # the floors' own auto-run managers come first
        b, k = i // 10 + 1, i % 10
        out.append({
            "image": "manager_" + KIND_FILE[k],
            "imageForSlot": "manager_badge_" + KIND_FILE[k],
            "numberOfBuilding": b,
            "nameKey": MANAGER_NAMES[(i * 7) % len(MANAGER_NAMES)],
            "type": "AutoSlot",
            "slot": f["type"],
            "showCashPerSecond": True,
            "costReductionMultiplier": 0,
            "cost": sig(f["initialCost"] * (25 if b == 1 else 60)),
            "costByGold": 15 + 5 * k + 10 * (b - 1),
        })
    for i, f in enumerate(floors):  # then one cost cutter per floor
        b, k = i // 10 + 1, i % 10
        out.append({
            "image": "manager_" + KIND_FILE[k],
            "imageForSlot": "manager_badge_" + KIND_FILE[k],
            "numberOfBuilding": b,
            "nameKey": MANAGER_NAMES[(i * 7 + 3) % len(MANAGER_NAMES)],
            "type": "ReduceCost",
            "slot": f["type"],
            "showCashPerSecond": False,
            "costReductionMultiplier": round(0.10 + 0.04 * k + 0.01 * min(b - 1, 4), 2),
            "cost": sig(f["initialCost"] * 4000),
            "costByGold": 40 + 10 * k + 15 * (b - 1),
        })
    return out


def upgreades(floors):
    out = []
    for i, f in enumerate(floors):
        b, k = i // 10 + 1, i % 10
        every = k in (4, 9)
        out.append({
            "numberOfBuilding": b,
            "nameKey": ("Grand %s week" if every else "%s refit") % KINDS[k],
            # Every upgrade acts on its own floor alone, so none is of the kind whose
            # description promises all floors.
            "type": "OnlyThisSlot",
            "slot": f["type"],
            "profitMultiplier": 2 if every else 3,
            "cost": sig(f["initialCost"] * (6000 if every else 10000)),
            "costByGold": 25 + 5 * k + 10 * (b - 1),
        })
    return out


def buildings(floors):
    out = [{"isActive": True, "cost": 0}]
    for b in range(2, 11):
        out.append({"isActive": False, "cost": sig(floors[10 * (b - 1)]["initialCost"] * 0.5)})
    return out


def main():
    floors = [floor_record(i) for i in range(100)]
    catalogue = {
        "interiors": interiors(),
        "slots": floors,
        "managers": managers(floors),
        "upgreades": upgreades(floors),
        "buildingMapData": buildings(floors),
    }
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    path = os.path.join(root, "content", "catalogue.json")
    with open(path, "w") as out:
        json.dump(catalogue, out, indent=1)
        out.write("\n")
    print("wrote", path)


if __name__ == "__main__":
    main()
