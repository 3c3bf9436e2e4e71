#!/usr/bin/env python3
"""Is the story fair to a player who buys nothing? From a new profile, seed after seed, the level bot plays
every table, and wherever the bot does not press (the level entry, the level-end and reward screens, a
lesson's shade, the no-more-moves window) this harness taps with the bot off, as a patient player would,
never the shop, a booster, undo, the joker or a deck restore.

  economy.py [--seeds N] [--level L] [--jobs N] [--bin AMBREL_DRIVE]

A seed passes when the player stands before level L (38 by default) with the coins the game gave; the check
passes when at least 90 % of the seeds do (18 of 20 by default). `--seeds 2 --level 6` is the short form
that the tests run.
"""

import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import tempfile

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILDS = [os.path.join(PROJECT, "build", preset, "bin", "ambrel-drive") for preset in ("release", "asan")]
PASS_SHARE = 0.9

# What a patient player taps, first match first. Buying, boosters and the table's own buttons never.
TAPS = ["tutorial/catcher", "button_agree_and_play", "connect_group/play_btn", "button_claim", "claim",
        "collect", "continue", "end_game_window/root/yes", "no_more_moves", "location_window/root/play_btn",
        "rooms/play_btn", "root/ok", "root/close", "close", "shade"]
NEVER = ["plus_btn", "shop", "undo", "joker", "deck_restore", "pause", "settings", "login", "booster", "buy",
         "offer", "ad_", "watch"]
# Game seconds a step lets pass: the bot plays a stretch, a tap lets its window move.
BOT_STRETCH, AFTER_TAP = 4, 1.5
STEPS_A_LEVEL = 300


class Drive:
    def __init__(self, binary, data, seed):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.process = subprocess.Popen([binary, "--data-dir", data, "--seed", str(seed)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def do(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the game ended at: {command}")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def pick(buttons):
    paths = [b["path"] for b in buttons if not any(n in b["path"] for n in NEVER)]
    for wanted in TAPS:
        for path in paths:
            if path.endswith(wanted) or ("/" not in wanted and wanted in path.split("/")[-1]):
                return path
    return None


def saved(data):
    try:
        with open(os.path.join(data, "player_v1.json")) as f:
            return json.load(f)["global"]
    except (OSError, ValueError, KeyError):
        return {}


def play_seed(binary, seed, level):
    """Plays one new profile until it stands before `level`; (passed, levels done, coins, why it stopped)."""
    with tempfile.TemporaryDirectory() as data:
        game = Drive(binary, data, seed)
        try:
            game.do("wait 3")
            bot, idle, done = False, 0, 0
            while done < level - 1:
                screen = game.do("screen")
                table = game.do("table") if "solitaire_new" in screen["scenes"] else {}
                # A blocked table waits for the player's no-more-moves press: the bot leaves it alone.
                blocked = any(b["path"].endswith("no_more_moves") for b in screen["buttons"])
                if table.get("state") == "Ready" and table.get("table") and not blocked:
                    if not bot:
                        game.do("bot on")
                        bot = True
                    game.do(f"wait {BOT_STRETCH}")
                else:
                    target = pick(screen["buttons"])
                    if bot and (target or not table):
                        game.do("bot off")
                        bot = False
                    if target:
                        game.do(f"tap {target}")
                    game.do(f"wait {AFTER_TAP}")
                now = saved(data).get("levelsCompleted", 0)
                idle = 0 if now != done else idle + 1
                done = now
                if idle > STEPS_A_LEVEL:
                    nothing = pick(screen["buttons"]) or "nothing to tap"
                    return False, done, saved(data).get("coins", 0), f"stuck before level {done + 1}: {nothing}"
            return True, done, saved(data).get("coins", 0), ""
        finally:
            game.close()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--level", type=int, default=38)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="games at a time (all cores)")
    parser.add_argument("--bin", default=next((b for b in BUILDS if os.access(b, os.X_OK)), BUILDS[0]))
    args = parser.parse_args(argv)
    if not os.access(args.bin, os.X_OK):
        print(f"no driver at {args.bin}; build it or name it with --bin", file=sys.stderr)
        return 2
    passed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {pool.submit(play_seed, args.bin, seed, args.level): seed for seed in range(1, args.seeds + 1)}
        for job in concurrent.futures.as_completed(jobs):
            ok, done, coins, why = job.result()
            passed += ok
            print(f"seed {jobs[job]}: {done} levels, {coins} coins" + ("" if ok else f"; {why}"), flush=True)
    wanted = math.ceil(args.seeds * PASS_SHARE - 1e-9)
    print(f"{passed} of {args.seeds} seeds reach level {args.level} without buying; {wanted} wanted")
    return 0 if passed >= wanted else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
