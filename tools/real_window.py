#!/usr/bin/env python3
"""The game in a real window under a virtual display, clicked as a returning player at level 10 goes
round it: the start-up screen to the house, the house to a table, the table back to the house (by the
pause menu's leave), the house to the shop. Prints the slowest frame of each change, as the game's log
tells them (it names every frame over 50 ms), the game's peak memory, and an empty GL window's of the same
size on the same display. The driver first goes the same way over a copy of the same saves and notes where
each click lands.

Usage: real_window.py GAME DRIVER BENCH"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driving import Driver, RealWindow, fail as fail_as  # noqa: E402

WHO = "real window"
LESSONS = ["tutorial_1", "tutorial_2", "single_lock", "multi_lock", "supply_cards", "freeze_lock", "cycling_lock",
           "spreading_lock", "undo", "booster_activation", "no_more_moves", "collection_event_1",
           "collection_event_2", "hourly_coins", "enter_location", "challenges_1", "challenges_2",
           "tutorial_challenges", "pet_1", "pet_2"]
BACK = "back key"  # Escape, which opens the table's pause menu
# Each change: the buttons clicked in turn, and the scene whose load ends it (None: a window on the same one).
# A window's own clicks first wait for the game to log that it opened.
WINDOW_OPEN = "Changing state to : EState.EnterLocationWindow"
ROAD = [("start-up to house", ["connect_group/play_btn"], "house"),
        (None, ["rooms/play_btn"], WINDOW_OPEN),
        ("house to table", ["location_window/root/play_btn"], "solitaire_new"),
        ("table to house", [BACK, "pause_menu/root/leave"], "house"),
        (None, ["location_window/root/close"], None),  # the house offers the level again
        ("house to shop", ["counter_root/plus_btn"], "shop")]
SETTLE = 3  # seconds the new screen is watched after its load
CLICK_TRIES = 3
SLOW = re.compile(r"Window: a frame took (\d+) ms")


def fail(message):
    fail_as(WHO, message)


def returning_player(driver, data):
    """Saves of a player who has accepted the terms, won nine levels and had every lesson."""
    drive = Driver(driver, data, WHO)
    drive("until button_agree_and_play 15")
    drive("tap button_agree_and_play")
    drive("until connect_group/play_btn 15")
    drive.close()
    path = os.path.join(data, "player_v1.json")
    profile = json.load(open(path))
    profile["global"]["levelsCompleted"] = 9
    profile["completedTutorials"] = LESSONS
    json.dump(profile, open(path, "w"))


def planned_clicks(driver, data):
    """World points of each click of the road, in order (None for the back key), as the driver finds them."""
    drive = Driver(driver, data, WHO)
    clicks = []
    for _, buttons, _ in ROAD:
        for tail in buttons:
            if tail == BACK:
                drive(f"wait {SETTLE}")
                drive("key back")
                clicks.append(None)
            else:
                drive(f"until {tail} 30")
                clicks.append(drive.button(tail))
                drive(f"tap {tail}")
            drive("wait 1")
        drive(f"wait {SETTLE}")
    drive.close()
    return clicks


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


def main():
    if len(sys.argv) != 4:
        fail(__doc__)
    game, driver, bench = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="ambrel_real_")
    window = None
    try:
        saves = os.path.join(work, "saves")
        returning_player(driver, saves)
        shutil.copytree(saves, os.path.join(work, "driven"))
        clicks = planned_clicks(driver, os.path.join(work, "driven"))
        window = RealWindow(game, saves, work, WHO)
        empty = subprocess.run([bench, "--benchmark_filter=EmptyWindowAlone"], capture_output=True, text=True,
                               env=dict(window.env, AMBREL_BENCH_EMPTY_WINDOW="1"), timeout=120)
        found = re.search(r"empty window ([\d.]+)", empty.stdout)
        if not found:
            fail("the empty window could not be measured")
        empty_mb = float(found.group(1))
        if not window.wait_for_log("Loader: init", 1, 60):
            fail("the start-up screen never came; the game's log:\n" + "\n".join(window.lines()[-30:]))
        time.sleep(SETTLE)
        worst = {}
        clicked = 0
        for change, buttons, scene in ROAD:
            start = len(window.lines())
            loaded = scene if scene == WINDOW_OPEN else f"Loading scene {scene} took"
            loads = window.count(loaded) if scene else 0
            if change is None and scene is None:
                window.wait_for_log(WINDOW_OPEN, window.count(WINDOW_OPEN), 20)
                time.sleep(SETTLE)
            points = clicks[clicked:clicked + len(buttons)]
            clicked += len(buttons)
            # A busy machine runs the game's moments slower than the wall clock: what a click needs may not
            # have come yet, and the clicks are made again, as a player would.
            for attempt in range(CLICK_TRIES):
                for point in points:
                    if point is None:
                        time.sleep(SETTLE)
                        window.key("Escape")
                    else:
                        window.click(point)
                    time.sleep(2)
                if not scene or window.wait_for_log(loaded, loads + 1, 20):
                    break
            else:
                told = [line for line in window.lines() if not SLOW.search(line)]
                fail(f"the clicks never led to {scene}; the game's log:\n" + "\n".join(told[-40:]))
            time.sleep(SETTLE)
            if change:
                frames = [int(m.group(1)) for line in window.lines()[start:] if (m := SLOW.search(line))]
                worst[change] = max(frames) if frames else None
            if window.ended():
                fail(f"the game ended with {window.game.returncode}")
        peak = peak_mb(window.game.pid)
        for change, ms in worst.items():
            print(f"real window: {change}: slowest frame " + (f"{ms} ms" if ms else "under 50 ms"))
        print(f"real window: peak memory {peak:.0f} MB, an empty GL window {empty_mb:.0f} MB: "
              f"{peak - empty_mb:.0f} MB over it")
    finally:
        if window:
            window.close()
        shutil.rmtree(work, ignore_errors=True)


main()
