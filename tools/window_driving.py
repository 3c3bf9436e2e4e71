"""What the scripts that play the real game window share: the driver that first finds where each click
lands, the virtual display and the game's window on it, clicks and keys sent to it, and the game's log."""
import json
import os
import shutil
import subprocess
import sys
import time

WIDTH, HEIGHT = 1280, 720
PIXELS_A_UNIT = HEIGHT / 10.8  # the camera shows 10.8 units of height


def fail(who, message):
    print(f"{who}: {message}", file=sys.stderr)
    sys.exit(1)


class Driver:
    """ambrel-drive over a data folder at the window's size, one command a call."""

    def __init__(self, binary, data, who):
        self.who = who
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        self.process = subprocess.Popen(
            [binary, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)

    def __call__(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer.get("ok"):
            fail(self.who, f"the driver refused '{command}': {answer.get('error')}")
        return answer

    def button(self, tail):
        """Where a tap on the button whose path ends with TAIL lands, in world units."""
        for b in self("screen")["buttons"]:
            if b["path"].endswith(tail):
                return (b["x"], b["y"])
        fail(self.who, "no button " + tail)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def pixel(point):
    x, y = point
    return round(WIDTH / 2 + x * PIXELS_A_UNIT), round(HEIGHT / 2 - y * PIXELS_A_UNIT)


def log_lines(path):
    with open(path, errors="replace") as log:
        return log.read().splitlines()


class RealWindow:
    """A virtual display with the game's window on it, and the game's log."""

    def __init__(self, game, data, work, who):
        self.who = who
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                fail(who, f"{tool} is missing (tools/packages.txt lists it)")
        display = f":{90 + os.getpid() % 100}"
        self.server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.game = None
        time.sleep(1)
        self.log = os.path.join(work, "game.log")
        self.game = subprocess.Popen([game, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}"],
                                     stdout=open(self.log, "w"), stderr=subprocess.STDOUT, env=self.env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.game.pid)],
                               env=self.env, capture_output=True, text=True, timeout=120)
        if found.returncode != 0 or not found.stdout.split():
            self.close()
            fail(who, "the game window did not appear")
        self.window = found.stdout.split()[0]
        subprocess.run(["xdotool", "windowmove", self.window, "0", "0"], env=self.env, check=True)

    def click(self, point):
        x, y = pixel(point)
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1"],
                       env=self.env, check=True)

    def key(self, name):
        subprocess.run(["xdotool", "key", "--window", self.window, name], env=self.env, check=True)

    def lines(self):
        return log_lines(self.log)

    def count(self, text):
        return sum(text in line for line in self.lines())

    def wait_for_log(self, text, count, seconds):
        """Waits until the game has logged the text `count` times: on a busy machine its frames, and so
        its animations, run slower than the wall clock."""
        end = time.time() + seconds
        while time.time() < end:
            if self.count(text) >= count:
                return True
            time.sleep(0.2)
        return False

    def ended(self):
        return self.game.poll() is not None

    def close(self):
        for process in (self.game, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
