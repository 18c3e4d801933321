#!/usr/bin/env python3
"""Processor cost of the game's window at its normal pace, case by case.

Runs the game under a virtual X display (Xvfb) for a while in each case and reports the
share of one core its process used (user + system time over the measured wall time), with
its resident memory and thread count. Given several game programs it runs them in turn,
A B A B ..., round after round, so they are compared on the same machine at the same time.

Cases:
  main      the main screen, every floor of the save producing under its manager
  popup     the same with the floor-upgrade popup open
  stacked3  the same with three popups open on top of each other
  frozen    a save where nothing produces, on a fake clock: nothing changes on screen
            but the decorative movers (the drone, the clouds, the tapping hand)
  tutorial  a new player at the tutorial's first stage (opt in: --cases ...,tutorial)
  startup   a new player's start: from the start of the process to the first picture
            presented, and the longest step of the main thread (processor time between two
            event polls) over the loading screen, the main scene's first frames, the welcome
            and the first seconds of play (8 s in all), through a small LD_PRELOAD shim
            (first_present_shim.c)
  startup-save  the same for a returning player with the main case's save (50 managed
            floors): the first frames build and draw a full tower

With --together the programs of a case run at the same time, each on a virtual display of
its own, and are measured over the same seconds: on a machine whose speed drifts from minute
to minute this compares them more fairly than taking them in turn (start-up cases are still
taken in turn). The order they are started in alternates from round to round.

With --floor each round also measures a bare window at the same pace (tools/idle_window.c:
polling events and sleeping to 60 Hz with the sound device open, drawing nothing): the part
of every figure that this machine charges any window, shown as the row "floor". With
--together the bare window runs beside the games, on a display of its own, over the same
seconds.

A game may carry settings of its own after '#': `--game PATH#size=1080x1920` opens its window
at that size (540x960 otherwise), `--game PATH#renderer=default` leaves the renderer to the
game and `#renderer=software` asks for the software one (the default for all is
--default-renderer's). The same program may be given several times with other settings.

Example:
  tools/frame_cost.py --game build/release/apps/storeys/storeys \
      --game /tmp/main-release/apps/storeys/storeys --seconds 20 --rounds 3
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CLOCK = "2025-01-01T12:00:00Z"
ROW = "Canvas/FloorList/Viewport/Content"

# A tap on the tutorial's note (it says "Tap anywhere to continue").
NOTE_AWAY = "tap 540 750\nwait 1\n"
# Each case's script ends without quitting: the game then runs on at its own pace.
CLAIM = "wait 1.5\npress Popups/DailyRewardPopup/Panel/Claim\nwait 1\n"
SCRIPTS = {
    "main": CLAIM,
    "frozen": CLAIM,
    # the tutorial's note over the popup's first opening is tapped away
    "popup": CLAIM + f"press {ROW}/SlotPanel_Bar/UpgradeButton\nwait 1\n{NOTE_AWAY}",
    # the daily reward's popup, the floor's upgrade popup and the options on top
    "stacked3": f"wait 1.5\npress {ROW}/SlotPanel_Bar/UpgradeButton\nwait 1\n{NOTE_AWAY}"
                "press Canvas/BottomBar/Options\nwait 1\n",
    # a new player: the welcome, the introduction's seven panels, then the first stage of the
    # tutorial (the dimmed screen around the bar's button and the hand pointing at it)
    "tutorial": "wait 3.2\n" + "tap 540 960\nwait 0.5\n" * 7,
}


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def make_save(game, save_tool, out, floors, managed, cash=1e15):
    """A data directory whose first `floors` floors are open, managed when `managed`, with
    `cash` to spend (with much of it every interior piece in sight can be bought, and says so
    by bobbing)."""
    os.makedirs(out, exist_ok=True)
    run([game, "--headless", "--seconds", "3", "--data-dir", out, "--scene", "Main", "--clock-start", CLOCK])
    record = json.loads(run([save_tool, "dump", os.path.join(out, "PlayerManager")]).stdout)
    record["cash"] = {"r": cash}
    record["gold"] = {"r": 100000}
    for i, slot in enumerate(record["slots"]):
        if i >= floors:
            break
        slot["isUnlocked"] = True
        slot["level"] = 60
        if managed:
            slot["managerType"] = 1  # runs the floor by itself
            record["managerIsBought"][i] = True  # the floor's own manager, hired
    for b in range(len(record["buildingMapIsBought"])):
        record["buildingMapIsBought"][b] = b < (floors + 9) // 10
    path = os.path.join(out, "player.json")
    with open(path, "w") as f:
        json.dump(record, f)
    for name in ("PlayerManager", "PlayerManager.backup"):
        target = os.path.join(out, name)
        if os.path.exists(target):
            os.remove(target)
    run([save_tool, "from-json", path, os.path.join(out, "PlayerManager")])


def proc_times(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick


def proc_status(pid):
    rss, threads = 0, 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) // 1024
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    return rss, threads


def sample(pid, warmup, seconds):
    """After `warmup` seconds, the share of a core the process used over the next `seconds`,
    with its resident memory and thread count at the end."""
    time.sleep(warmup)
    t0, w0 = proc_times(pid), time.monotonic()
    time.sleep(seconds)
    t1, w1 = proc_times(pid), time.monotonic()
    rss, threads = proc_status(pid)
    return 100.0 * (t1 - t0) / (w1 - w0), rss, threads


class Run:
    """The game started on a case in a directory of its own, its output kept in a log."""

    def __init__(self, game, case, data, env, size="540x960"):
        self.work = tempfile.mkdtemp(prefix="frame-cost-")
        if data is not None:
            shutil.copytree(data, os.path.join(self.work, "data"))
        script = os.path.join(self.work, "case.script")
        with open(script, "w") as f:
            f.write(SCRIPTS.get(case, "wait 1\n"))
        self.log = open(os.path.join(self.work, "log.txt"), "w")
        cmd = [game, "--data-dir", os.path.join(self.work, "data"), "--window-size", size, "--scene", "Main",
               "--clock-start", CLOCK, "--script", script]
        self.proc = subprocess.Popen(cmd, env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def stop(self):
        """Ends the game; the renderer line of its log."""
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        self.log.close()
        with open(os.path.join(self.work, "log.txt")) as f:
            text = f.read()
        shutil.rmtree(self.work, ignore_errors=True)
        return next((line for line in text.splitlines() if "video:" in line), "?")


def parse_game(argument, default_renderer):
    """A --game argument: the program and its own settings (see the notes at the top)."""
    path, *settings = argument.split("#")
    game = {"path": os.path.abspath(path), "size": "540x960", "renderer": "default" if default_renderer else "software"}
    for setting in settings:
        key, _, value = setting.partition("=")
        if key not in ("size", "renderer") or not value:
            sys.exit(f"unknown game setting {setting!r} in {argument!r}")
        game[key] = value
    return game


def game_env(game, env):
    e = dict(env)
    e.pop("SDL_RENDER_DRIVER", None)
    if game["renderer"] == "software":
        e["SDL_RENDER_DRIVER"] = "software"
    return e


def measure_together(games, case, data, envs, warmup, seconds, floor=None, floor_env=None):
    """Each game on its own display (envs[i]), all at once, sampled over the same seconds: the
    share of a core, resident memory, thread count and renderer line of each; with a `floor`
    program, the bare window beside them (on floor_env's display) is the last entry."""
    runs, bare = [], None
    try:
        for game, env in zip(games, envs):
            runs.append(Run(game["path"], case, data, game_env(game, env), game["size"]))
        if floor is not None:
            bare = subprocess.Popen([floor], env=floor_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pids = [r.proc.pid for r in runs] + ([bare.pid] if bare else [])
        time.sleep(warmup)
        t0, w0 = [proc_times(p) for p in pids], time.monotonic()
        time.sleep(seconds)
        t1, w1 = [proc_times(p) for p in pids], time.monotonic()
        status = [proc_status(p) for p in pids]
    finally:
        renderers = [r.stop() for r in runs] + [""] * (1 if bare else 0)
        if bare is not None:
            bare.terminate()
            bare.wait(10)
    return [(100.0 * (b - a) / (w1 - w0), st[0], st[1], renderer)
            for a, b, st, renderer in zip(t0, t1, status, renderers)]


def build_shim(where):
    """The first-present shim, compiled from its source beside this script."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_present_shim.c")
    shim = os.path.join(where, "first_present_shim.so")
    run(["cc", "-shared", "-fPIC", "-O2", "-o", shim, source, "-ldl"])
    return shim


def build_idle_window(where):
    """The bare window of --floor, compiled from its source beside this script."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "idle_window.c")
    program = os.path.join(where, "idle_window")
    flags = run(["sdl2-config", "--cflags", "--libs"]).stdout.split()
    run(["cc", "-O2", "-o", program, source] + flags + ["-lSDL2_mixer"])
    return program


def measure_floor(program, env, warmup, seconds):
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return sample(proc.pid, warmup, seconds) + ("",)
    finally:
        proc.terminate()
        proc.wait(10)


def startup(game, env, shim, data=None, seconds=8):
    """Milliseconds from the start of the process to the first picture presented (the
    loading scene's first frame), and the longest main-thread step of the first `seconds`
    (the shim watches that long; the game runs half a second more)."""
    work = tempfile.mkdtemp(prefix="frame-cost-")
    if data is not None:
        shutil.copytree(data, os.path.join(work, "data"))
    proc = subprocess.Popen([game, "--data-dir", os.path.join(work, "data"), "--window-size", "540x960"],
                            env=dict(env, LD_PRELOAD=shim, FIRST_SECONDS=str(seconds)), stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    time.sleep(seconds + 0.5)
    proc.send_signal(signal.SIGTERM)
    out, _ = proc.communicate(timeout=10)
    shutil.rmtree(work, ignore_errors=True)
    first = re.search(r"first present ([0-9.]+) ms", out)
    longest = re.search(r"longest main-thread step ([0-9.]+) ms", out)
    return (float(first.group(1)) if first else float("nan"), float(longest.group(1)) if longest else float("nan"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", action="append", required=True, help="a game program (give several to compare)")
    ap.add_argument("--save-tool", help="storeys-save (default: beside the first game)")
    ap.add_argument("--cases", default="main,popup,stacked3,frozen,startup,startup-save")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--warmup", type=float, default=6)
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--floors", type=int, default=50)
    ap.add_argument("--together", action="store_true",
                    help="run the programs of a case at the same time, each on its own display")
    ap.add_argument("--floor", action="store_true",
                    help="also measure a bare window at the same pace (tools/idle_window.c)")
    ap.add_argument("--default-renderer", action="store_true",
                    help="leave the renderer to the game (no SDL_RENDER_DRIVER=software)")
    args = ap.parse_args()

    games = [parse_game(g, args.default_renderer) for g in args.game]
    tool = args.save_tool or os.path.join(os.path.dirname(games[0]["path"]), "..", "storeys-save", "storeys-save")
    base = tempfile.mkdtemp(prefix="frame-cost-saves-")
    first_display = 90 + os.getpid() % 800
    floor_beside = args.together and args.floor
    count = (len(games) + (1 if floor_beside else 0)) if args.together else 1
    displays = [":%d" % (first_display + i * 1000) for i in range(count)]
    xvfbs = [subprocess.Popen(["Xvfb", d, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for d in displays]
    time.sleep(1.5)
    try:
        envs = []
        for d in displays:
            e = dict(os.environ, DISPLAY=d, SDL_AUDIODRIVER="dummy")
            e.pop("SDL_VIDEODRIVER", None)
            if not args.default_renderer:
                e["SDL_RENDER_DRIVER"] = "software"
            envs.append(e)
        floor_env = envs.pop() if floor_beside else None
        env = envs[0]
        shim = build_shim(base) if any(c.startswith("startup") for c in args.cases.split(",")) else None
        producing = os.path.join(base, "producing")
        idle = os.path.join(base, "idle")
        make_save(games[0]["path"], tool, producing, args.floors, True)
        # Nothing to afford either: no price tag bobs, no goal pulses.
        make_save(games[0]["path"], tool, idle, 1, False, cash=0)
        results = {}
        floor = build_idle_window(base) if args.floor else None
        for r in range(args.rounds):
            if floor is not None and not floor_beside:
                res = measure_floor(floor, env, args.warmup, args.seconds)
                results.setdefault("floor", []).append(res)
                print(f"round {r + 1} floor     a bare window: {res[0]:.2f} % of a core, {res[1]} MiB, "
                      f"{res[2]} threads", flush=True)
            for case in args.cases.split(","):
                if case.startswith("startup"):
                    for i, g in enumerate(games):
                        first, longest = startup(g["path"], game_env(g, env), shim,
                                                 producing if case == "startup-save" else None)
                        results.setdefault((case, i), []).append((first, longest, 0, ""))
                        print(f"round {r + 1} {case:9s} game {i + 1}: first picture {first:.1f} ms after the start, "
                              f"longest main-thread step {longest:.1f} ms", flush=True)
                    continue
                # Together: all at once, started in turn forwards and backwards; otherwise one by one.
                order = list(range(len(games)))
                if args.together and r % 2 == 1:
                    order.reverse()
                groups = [order] if args.together else [[i] for i in order]
                data = {"frozen": idle, "tutorial": None}.get(case, producing)
                for group in groups:
                    beside = floor if floor_beside else None
                    shares = measure_together([games[i] for i in group], case, data, [envs[i if args.together else 0] for i in group],
                                              args.warmup, args.seconds, beside, floor_env)
                    if beside is not None:
                        res = shares.pop()
                        results.setdefault("floor", []).append(res)
                        print(f"round {r + 1} {case:9s} a bare window beside them: {res[0]:.2f} % of a core, "
                              f"{res[1]} MiB, {res[2]} threads", flush=True)
                    for i, res in sorted(zip(group, shares)):
                        results.setdefault((case, i), []).append(res)
                        print(f"round {r + 1} {case:9s} game {i + 1}: {res[0]:.2f} % of a core, {res[1]} MiB, "
                              f"{res[2]} threads{' (together)' if args.together else ''}; {res[3].strip()}",
                              flush=True)
        print()
        print("case       " + "  ".join(f"{'game ' + str(i + 1):>28s}" for i in range(len(games))))
        for case in args.cases.split(","):
            row = []
            for i in range(len(games)):
                vals = results[(case, i)]
                med = statistics.median(v[0] for v in vals)
                second = statistics.median(v[1] for v in vals)
                if case.startswith("startup"):
                    row.append(f"{med:6.1f} ms, step {second:5.1f} ms")
                else:
                    row.append(f"{med:6.2f} %, {second:4.0f} MiB, {statistics.median(v[2] for v in vals):2.0f} thr")
            print(f"{case:10s} " + "  ".join(f"{c:>28s}" for c in row))
        if floor is not None:
            vals = results["floor"]
            print(f"{'floor':10s} {statistics.median(v[0] for v in vals):6.2f} %  (a bare window at the same pace)")
        for i, g in enumerate(games):
            print(f"game {i + 1}: {g['path']} (window {g['size']}, {g['renderer']} renderer)")
    finally:
        for xvfb in xvfbs:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
