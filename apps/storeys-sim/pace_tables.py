#!/usr/bin/env python3
"""Runs storeys-sim over the matrix of players that docs/balance.md reports on and prints its
tables in Markdown: the pace of the first buildings, walls, contracts, offline play and the
largest values reached.

  python3 apps/storeys-sim/pace_tables.py [--sim PATH] [--catalogue PATH] [--seeds 1,2,3]
"""
import argparse
import re
import subprocess
import sys


def run(sim, catalogue, *args):
    cmd = [sim, *args] + (["--catalogue", catalogue] if catalogue else [])
    done = subprocess.run(cmd, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit("storeys-sim failed: %s\n%s" % (" ".join(cmd), done.stderr))
    return done.stdout


def first_time(report, pattern):
    m = re.search(r"^\s+(\d+:\d\d:\d\d)  " + pattern, report, re.M)
    return m.group(1) if m else "-"


def walls(report):
    m = re.search(r"walls \(more than 10 min in play with nothing bought\): (\d+)", report)
    waits = re.findall(r"waits (\d+):(\d\d):(\d\d)", report)
    longest = max((int(h) * 60 + int(mi) + int(s) / 60 for h, mi, s in waits), default=0)
    return int(m.group(1)) if m else 0, longest


def comparison(report):
    rows = {}
    for line in report.splitlines():
        m = re.match(r"\s+(payback|eager|never)\s+(\d+)\s+(\S+)\s+(\S+)\s+(.*?)\s{2,}(.*)$", line)
        if m:
            rows[m.group(1)] = m.groups()[1:]
    return rows


def contracts(report):
    out = []
    for line in report.splitlines():
        m = re.match(r"\s+(\d+)\s+(\d+:\d\d:\d\d)\s+(\S+)/s\s+(never|[\d.]+ h)\s+(not yet|[\d.]+ h)\s+(.*)$", line)
        if m:
            out.append(m.groups())
    return out


def earned(report):
    m = re.search(r"earned in play (\S+), offline (\S+),", report)
    return (float(m.group(1)), float(m.group(2))) if m else (0.0, 0.0)


def largest(report):
    m = re.search(r"largest cash (\S+), largest income (\S+)/s", report)
    return (m.group(1), m.group(2)) if m else ("-", "-")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build/release/apps/storeys-sim/storeys-sim")
    ap.add_argument("--catalogue", default="")
    ap.add_argument("--seeds", default="1,2,3")
    a = ap.parse_args()
    seeds = a.seeds.split(",")
    sim = lambda *args: run(a.sim, a.catalogue, *args)

    print("### Greedy play, first 48 hours\n")
    print("| Taps/s | Boosters | Seed | Building 1 complete | Building 2 complete | First target | Walls > 10 min (longest) |")
    print("|---|---|---|---|---|---|---|")
    for taps in ("3", "1"):
        for boosters in ("off", "on"):
            for seed in seeds:
                r = sim("--hours", "48", "--sign", "never", "--taps-per-second", taps, "--boosters", boosters,
                        "--seed", seed)
                n, longest = walls(r)
                print("| %s | %s | %s | %s | %s | %s | %d (%.0f min) |" % (
                    taps, boosters, seed, first_time(r, r"floor 9 \("), first_time(r, r"floor 19 \("),
                    first_time(r, "cash target of contract 1"), n, longest))

    print("\n### The whole playable game, greedy, 720 hours without contracts\n")
    print("| Taps/s | Boosters | Walls > 10 min | Longest wall |")
    print("|---|---|---|---|")
    for taps in ("3", "1"):
        for boosters in ("off", "on"):
            r = sim("--hours", "720", "--sign", "never", "--taps-per-second", taps, "--boosters", boosters)
            n, longest = walls(r)
            print("| %s | %s | %d | %.0f min |" % (taps, boosters, n, longest))

    print("\n### Contracts: the three ways of signing, seed 1\n")
    print("| Player | Hours | Signing | Contracts | First signed | Longest behind the non-signer | Ahead from | "
          "Income/s at the end |")
    print("|---|---|---|---|---|---|---|---|")
    cases = [("greedy, 3 taps/s", ["--strategy", "greedy"], h) for h in ("48", "720")]
    cases += [("idle, every 4 h", ["--strategy", "idle", "--check-every", "4"], "720")]
    for name, args, hours in cases:
        r = sim("--hours", hours, *args)
        for signing, (count, first, income, behind, ahead) in comparison(r).items():
            print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (name, hours, signing, count, first, behind, ahead,
                                                                  income))

    print("\n### The payback signer's contracts (greedy, 3 taps/s, 720 hours)\n")
    print("| Contract | Signed at | Income given up | Estimated payback | Income regained after | Reward |")
    print("|---|---|---|---|---|---|")
    r = sim("--hours", "720", "--sign", "payback")
    for c in contracts(r)[:8]:
        print("| %s | %s | %s/s | %s | %s | %s |" % c)

    print("\n### Offline play, 720 hours\n")
    print("| Visits every | Boosters | Building 1 complete | Earned offline | Earned in visits | First contract (payback) |")
    print("|---|---|---|---|---|---|")
    for every in ("1", "4"):
        for boosters in ("off", "on"):
            r = sim("--strategy", "idle", "--hours", "720", "--check-every", every, "--boosters", boosters,
                    "--sign", "payback")
            played, offline = earned(r)
            print("| %s h | %s | %s | %.3g | %.3g | %s |" % (every, boosters, first_time(r, r"floor 9 \("), offline,
                                                              played, first_time(r, "contract 1 signed")))

    print("\n### The largest values in a year of greedy play\n")
    print("| Signing | Largest cash | Largest income/s |")
    print("|---|---|---|")
    for signing in ("never", "eager"):
        r = sim("--hours", "8760", "--sign", signing)
        cash, income = largest(r)
        print("| %s | %s | %s |" % (signing, cash, income))


if __name__ == "__main__":
    main()
