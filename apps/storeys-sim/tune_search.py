#!/usr/bin/env python3
"""Measures candidate catalogues against the balance aims with storeys-sim.

Each candidate is the catalogue of make_catalogue.py with a few levers applied on top:
  ren    renovation timers, times this factor
  ladder floor prices, times ladder**min(floor, 9): a steeper ladder in building 1, carried
         over to the later buildings
  cost   floor prices (and the managers, upgrades and buildings priced from them), times this
  growth level price growth: costMultiplier becomes 1 + (costMultiplier - 1) * growth
  g2     the same for building 2 on, in place of growth (0 leaves it to growth)
  p2     the profits of building 2 on, times this on top of profit
  profit every floor's profit per cycle, times this
  ms     milestone multipliers past the first, raised to this power (1 keeps them)

  python3 apps/storeys-sim/tune_search.py ren=0.1,ladder=1.7,profit=4,cost=4,growth=0.15,g2=0.4 ...
prints one line of figures per candidate; --write PATH keeps the last candidate's catalogue.
"""
import argparse
import concurrent.futures
import json
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_catalogue as mc  # noqa: E402
import pace_tables as pt  # noqa: E402

DEFAULTS = {"ren": 1.0, "ladder": 1.0, "cost": 1.0, "growth": 1.0, "profit": 1.0, "ms": 1.0, "g2": 0.0, "p2": 1.0}


def catalogue(levers):
    floors = [mc.floor_record(i) for i in range(100)]
    for i, f in enumerate(floors):
        f["timerToUnlock"] = mc.sig(max(1, f["timerToUnlock"] * levers["ren"]))
        # The covered buildings follow building 2, so prices keep rising along the floors.
        f["initialCost"] = mc.sig(f["initialCost"] * levers["cost"] * levers["ladder"] ** min(i, 9))
        growth = levers["g2"] if i >= 10 and levers["g2"] else levers["growth"]
        f["costMultiplier"] = round(1 + (f["costMultiplier"] - 1) * growth, 4)
        f["initialProfit"] = mc.sig(f["initialProfit"] * levers["profit"] * (levers["p2"] if i >= 10 else 1))
        for m in f["milestoneMultipliers"][1:]:
            m["multiplier"] = mc.sig(m["multiplier"] ** levers["ms"])
    return {
        "interiors": mc.interiors(),
        "slots": floors,
        "managers": mc.managers(floors),
        "upgreades": mc.upgreades(floors),
        "buildingMapData": mc.buildings(floors),
    }


def checks(cat):
    """The shipped catalogue's own checks on prices: rising along the floors, and no level's
    price (all levels bought at once, or the last interior piece) past single precision."""
    slots = cat["slots"]
    for i, f in enumerate(slots):
        if i and f["initialCost"] <= slots[i - 1]["initialCost"]:
            return "price of floor %d not above floor %d" % (i, i - 1)
        m = f["costMultiplier"]
        if f["initialCost"] * m ** f["maxLevel"] / (m - 1) >= 3.4028234e38:
            return "floor %d's levels overflow" % i
        milestones = 1
        for ms in f["milestoneMultipliers"]:
            milestones *= ms["multiplier"]
        last_piece = f["initialProfit"] * 2 * f["milestoneMultipliers"][-1]["level"] * milestones * 3 * 2
        if last_piece >= 3.4028234e38:
            return "floor %d's last interior piece overflows" % i
    return "ok"


def parse(text):
    levers = dict(DEFAULTS)
    for part in filter(None, text.split(",")):
        key, _, value = part.partition("=")
        if key not in levers:
            sys.exit("unknown lever %r (known: %s)" % (key, ", ".join(levers)))
        try:
            levers[key] = float(value)
        except ValueError:
            sys.exit("lever %s=%r: must be a number" % (key, value))
    return levers


def measure(sim, path):
    run = lambda *args: pt.run(sim, path, *args)
    out = {}
    for taps in ("3", "1"):
        r = run("--hours", "48", "--sign", "never", "--taps-per-second", taps)
        out["b1@" + taps] = pt.first_time(r, r"floor 9 \(")
        out["b2@" + taps] = pt.first_time(r, r"floor 19 \(")
        r = run("--hours", "720", "--sign", "never", "--taps-per-second", taps)
        n, longest = pt.walls(r)
        out["walls@" + taps] = "%d/%.0fm" % (n, longest)
    r = run("--hours", "48", "--sign", "never", "--boosters", "on")
    out["b1boost"] = pt.first_time(r, r"floor 9 \(")
    out["target1"] = pt.first_time(r, "cash target of contract 1")
    for hours in ("48", "720"):
        r = run("--hours", hours)
        c = pt.comparison(r)
        out["eager%s" % hours] = "%s behind %s ahead %s" % (c["eager"][0], c["eager"][3], c["eager"][4])
        if hours == "720":
            out["payback"] = "first %s n=%s" % (c["payback"][1], c["payback"][0])
            out["regain"] = ",".join(x[4].replace(" h", "") for x in pt.contracts(r)[:6])
            # the report in full is the payback signer's, so these are the walls of a player
            # who signs when it pays
            out["paywalls"] = "%d/%.0fm" % pt.walls(r)
            m = re.search(r"largest cash (\S+), largest income (\S+)/s", r)
            out["max"] = "%s %s" % (m.group(1), m.group(2)) if m else "-"
    r = run("--strategy", "idle", "--hours", "720", "--check-every", "4", "--sign", "payback")
    out["idle4"] = pt.first_time(r, "contract 1 signed")
    played, offline = pt.earned(r)
    out["idle4off/play"] = "%.2f" % (offline / played if played else 0)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build/release/apps/storeys-sim/storeys-sim")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--write", default="")
    ap.add_argument("candidates", nargs="+")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        paths, verdicts = [], []
        for n, text in enumerate(a.candidates):
            path = a.write if a.write and n == len(a.candidates) - 1 else os.path.join(tmp, "c%d.json" % n)
            cat = catalogue(parse(text))
            verdicts.append(checks(cat))
            with open(path, "w") as out:
                json.dump(cat, out, indent=1)
                out.write("\n")
            paths.append(path)
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            results = pool.map(lambda p: measure(a.sim, p), paths)
            for text, verdict, result in zip(a.candidates, verdicts, results):
                print(text or "today", "| checks", verdict, "|", " | ".join("%s %s" % kv for kv in result.items()),
                      flush=True)

if __name__ == "__main__":
    main()
