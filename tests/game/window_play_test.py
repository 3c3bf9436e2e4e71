#!/usr/bin/env python3
"""The real game window under a virtual display, played with real mouse events from the consent window
through the first level. The driver first plays the same (fixed) first table by its rules and notes where
each tap lands; the window is then clicked at those places, and the saved profile must hold the won level.

Usage: window_play_test.py GAME DRIVER"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1280, 720
PIXELS_A_UNIT = HEIGHT / 10.8  # the camera shows 10.8 units of height
SETTLE = 1  # real seconds from what a click needs coming to the click
CLICK_WAIT = 8  # how long a click may take to show its effect before it is made again
CLICK_TRIES = 6
SCREEN_PAUSE = 3


def fail(message):
    print("window play: " + message, file=sys.stderr)
    sys.exit(1)


class Driver:
    def __init__(self, binary, data):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.process = subprocess.Popen(
            [binary, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def __call__(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer.get("ok"):
            fail(f"the driver refused '{command}': {answer.get('error')}")
        return answer

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def button(drive, tail):
    for b in drive("screen")["buttons"]:
        if b["path"].endswith(tail):
            return (b["x"], b["y"])
    fail("no button " + tail)


def planned_taps(driver_binary, data):
    """World points of every tap that plays the first level, in order."""
    drive = Driver(driver_binary, data)
    taps = []
    for tail in ("button_agree_and_play", "connect_group/play_btn"):
        drive(f"until {tail} 15")
        taps.append(button(drive, tail))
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
    taps.append(button(drive, "button_claim"))
    drive.close()
    return taps


def log_count(log_path, text):
    with open(log_path, errors="replace") as log:
        return sum(text in line for line in log)


def wait_for_log(log_path, text, count, seconds):
    """Waits until the game has logged the text `count` times: on a busy machine its frames, and so its
    animations, run slower than the wall clock."""
    end = time.time() + seconds
    while time.time() < end:
        if log_count(log_path, text) >= count:
            return True
        time.sleep(0.2)
    return False


def pixel(point):
    x, y = point
    return round(WIDTH / 2 + x * PIXELS_A_UNIT), round(HEIGHT / 2 - y * PIXELS_A_UNIT)


def main():
    if len(sys.argv) != 3:
        fail(__doc__)
    game, driver = sys.argv[1], sys.argv[2]
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            fail(f"{tool} is missing (tools/packages.txt lists it)")
    work = tempfile.mkdtemp(prefix="ambrel_window_")
    display = f":{90 + os.getpid() % 100}"
    server = game_process = None
    try:
        taps = planned_taps(driver, os.path.join(work, "driven"))
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        time.sleep(1)
        data = os.path.join(work, "played")
        log = open(os.path.join(work, "game.log"), "w")
        game_process = subprocess.Popen([game, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}"],
                                        stdout=log, stderr=subprocess.STDOUT, env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(game_process.pid)],
                               env=env, capture_output=True, text=True, timeout=60)
        if found.returncode != 0 or not found.stdout.split():
            fail("the game window did not appear")
        window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", window, "0", "0"], env=env, check=True)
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
            if not wait_for_log(log.name, ready, count, 120):
                fail(f"the game never logged '{ready}' {count} times; its log:\n" + open(log.name).read()[-3000:])
            for attempt in range(CLICK_TRIES):
                if game_process.poll() is not None:
                    fail(f"the game ended with {game_process.returncode} during play")
                time.sleep(SETTLE)
                x, y = pixel(point)
                subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1"],
                               env=env, check=True)
                if leads_to is None or wait_for_log(log.name, leads_to, then, CLICK_WAIT):
                    break
            else:
                fail(f"{CLICK_TRIES} clicks at {x},{y} did not lead to '{leads_to}'")
        time.sleep(SCREEN_PAUSE)
        profile = json.load(open(os.path.join(data, "player_v1.json")))
        if profile["global"]["levelsCompleted"] < 1:
            fail("the clicks did not win the first level; the game's log:\n" + open(log.name).read()[-3000:])
        print(f"window play: {len(taps)} clicks took a new player from the consent through the first level")
    finally:
        for process in (game_process, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
