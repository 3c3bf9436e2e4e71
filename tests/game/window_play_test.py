#!/usr/bin/env python3
"""The real game window under a virtual display, played with real mouse events from the consent window
through the first level. The driver first plays the same (fixed) first table by its rules and notes where
each tap lands; the window is then clicked at those places, and the saved profile must hold the won level.

Usage: window_play_test.py GAME DRIVER"""
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from window_driving import Driver, RealWindow, fail as fail_as  # noqa: E402

WHO = "window play"
SETTLE = 1  # real seconds from what a click needs coming to the click
CLICK_WAIT = 8  # how long a click may take to show its effect before it is made again
CLICK_TRIES = 6
SCREEN_PAUSE = 3
WIN_WAIT = 90  # real seconds the saved win may take after the last click


def won(path):
    try:
        return json.load(open(path))["global"]["levelsCompleted"] >= 1
    except (OSError, ValueError, KeyError):
        return False


def fail(message):
    fail_as(WHO, message)


def planned_taps(driver_binary, data):
    """World points of every tap that plays the first level, in order."""
    drive = Driver(driver_binary, data, WHO)
    taps = []
    for tail in ("button_agree_and_play", "connect_group/play_btn"):
        drive(f"until {tail} 15")
        taps.append(drive.button(tail))
        drive(f"tap {tail}")
    drive("wait 4")
    for _ in range(60):
        table = drive("table")
        if table["state"] != "Ready" or not table["table"]:
            break
        top = table["waste"][-1]["rank"] if table["waste"] else None
        move = None
        for card in table["table"]:
            gap = abs(card["rank"] - top) if top else 0
            if top and card["covered"] == 0 and card["obstacle"] == 0 and gap in (1, 12):
                move = (card["x"], card["y"])
                break
        if move is None and table["deck"]:
            move = (table["deck"][-1]["x"], table["deck"][-1]["y"])
        if move is None:
            break
        taps.append(move)
        drive(f"tap {move[0]} {move[1]}")
        drive("wait 1")
    if drive("table")["table"]:
        fail("the driver could not clear the first table")
    drive("until button_claim 20")
    taps.append(drive.button("button_claim"))
    drive.close()
    return taps


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    game, driver = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="ambrel_window_")
    window = None
    try:
        taps = planned_taps(driver, os.path.join(work, "driven"))
        data = os.path.join(work, "played")
        window = RealWindow(game, data, work, WHO)
        # The consent, the start-up screen's play button, then the lesson's steps one by one. Each click
        # waits for the game to log that its screen has come, and is made again, as a player would, when
        # the game does not log what it leads to: a press during a window's or a lesson's first moments is
        # not taken, and a busy machine runs those moments slower than the wall clock.
        moves = len(taps) - 3
        steps = [("Loader: init", 1, "Loader: Asking player to sign in", 1),
                 ("Loader: Asking player to sign in", 1, "Loading scene solitaire_new", 1)]
        steps += [("Tutorial: run step", n, "Tutorial: run step", n + 1) for n in range(1, moves + 1)]
        steps.append(("Tutorial chunk finished", 1, None, 0))
        for point, (ready, count, leads_to, then) in zip(taps, steps):
            if not window.wait_for_log(ready, count, 120):
                fail(f"the game never logged '{ready}' {count} times; its log:\n" + "\n".join(window.lines()[-40:]))
            for attempt in range(CLICK_TRIES):
                if window.ended():
                    fail(f"the game ended with {window.game.returncode} during play")
                time.sleep(SETTLE)
                window.click(point)
                if leads_to is None or window.wait_for_log(leads_to, then, CLICK_WAIT):
                    break
            else:
                fail(f"{CLICK_TRIES} clicks at {point} did not lead to '{leads_to}'")
        # The win is saved once the level's end has played; a busy machine plays it slower than the wall clock.
        end = time.time() + WIN_WAIT
        while not won(os.path.join(data, "player_v1.json")):
            if time.time() > end or window.ended():
                fail("the clicks did not win the first level; the game's log:\n" + "\n".join(window.lines()[-40:]))
            time.sleep(SCREEN_PAUSE)
        print(f"window play: {len(taps)} clicks took a new player from the consent through the first level")
    finally:
        if window:
            window.close()
        shutil.rmtree(work, ignore_errors=True)


main()
