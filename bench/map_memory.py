#!/usr/bin/env python3
"""Resident memory of the desktop game with a world map open, as a whole process.

Starts its own X server (Xvfb) and runs the real game in a window with the SDL backend at
each window size: world 2 with 750 levels won (stars, the marker, the level popup) shown at
its middle, the popup closed, the map flung down and up across its buttons with the mouse
(xdotool), then left at rest. Reads VmRSS (sampled every 0.1 s: its maximum and the last value) and VmHWM (the kernel's peak)
from /proc/PID/status. Also the play scene and the home screen for comparison, and the same
map rendered headless to a screenshot (the software renderer drawing into a memory surface).

Usage: bench/map_memory.py [--game build/src/lustrane] [--renderer software|opengl|both]
                            [--sizes 540x960,1920x1080,1080x1920] [--seconds 6]
The budget for a world map is 100 MB at every size."""
import argparse, os, shutil, subprocess, sys, tempfile, threading, time

BUDGET_MB = 100


def status_kb(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def progress(won):
    # The stored "DATA" record of each level: locked flag, stars, best score, tries.
    return "".join(f"False,{l % 3 + 1},{50000 + l * 37 % 40000},2," if l <= won else "False,0,0,2,"
                   for l in range(1, won + 2))


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.peak, self.last, self.stop = pid, 0, 0, False

    def run(self):
        while not self.stop:
            rss = status_kb(self.pid, "VmRSS")
            if rss:
                self.last = rss
                self.peak = max(self.peak, rss)
            time.sleep(0.1)


def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, timeout=20,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def window_id(env):
    r = subprocess.run(["xdotool", "search", "--sync", "--name", "Lustrane"], env=env, capture_output=True, text=True,
                       timeout=20)
    return r.stdout.split()[0]


def drag(env, win, w, h, dy, steps=8):
    # Quick strokes: the map glides on after each.
    x, y = w // 2, h // 2 - dy // 2
    xdo(env, "mousemove", "--window", win, str(x), str(y), "mousedown", "1")
    for i in range(1, steps + 1):
        xdo(env, "mousemove", "--window", win, str(x), str(y + dy * i // steps))
    xdo(env, "mouseup", "1")


def run_window(exe, env, size, args, seconds, scroll):
    w, h = (int(v) for v in size.split("x"))
    data = tempfile.mkdtemp(prefix="lustrane-mem-")
    p = subprocess.Popen([exe, "--data-dir", data, "--windowed", "--size", size] + args, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    s = Sampler(p.pid)
    s.start()
    try:
        time.sleep(seconds)  # the build behind the loading bar, the entry move, the popup
        if scroll:
            win = window_id(env)
            xdo(env, "windowfocus", "--sync", win)
            xdo(env, "key", "Escape")  # close the popup: the map takes the drags
            time.sleep(1)
            for dy in [h // 2] * 6 + [-h // 2] * 12 + [h // 2] * 6:
                drag(env, win, w, h, dy)
                time.sleep(0.4)
            time.sleep(seconds)
        hwm = status_kb(p.pid, "VmHWM")
        if p.poll() is not None:
            raise RuntimeError(f"the game stopped: {p.stderr.read()[-2000:]}")
        return s.peak, s.last, hwm
    finally:
        s.stop = True
        p.terminate()
        try:
            p.wait(5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        shutil.rmtree(data, ignore_errors=True)


def run_shot(exe, size, args):
    data = tempfile.mkdtemp(prefix="lustrane-mem-")
    try:
        r = subprocess.run(["/usr/bin/time", "-f", "%M", exe, "--screenshot", os.path.join(data, "m.png"), "--frames", "300",
                            "--size", size, "--data-dir", data] + args, capture_output=True, text=True, timeout=120)
        return int(r.stderr.strip().splitlines()[-1])
    finally:
        shutil.rmtree(data, ignore_errors=True)


def mb(kb):
    return f"{kb / 1024:6.1f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/src/lustrane")
    ap.add_argument("--renderer", default="software", choices=["software", "opengl", "both"])
    ap.add_argument("--sizes", default="540x960,1920x1080,1080x1920")
    ap.add_argument("--seconds", type=float, default=6)
    a = ap.parse_args()
    exe = os.path.abspath(a.game)
    sizes = a.sizes.split(",")
    world = ["--scene", "MapScene_World2", "--set", "one=1", "--set", "FIRST_TIME_OPEN_GAME=NO",
             "--set", "DATA=" + progress(750), "--set", "LASTLEVEL=751", "--set", "LASTPOS=280"]
    tmp = tempfile.mkdtemp(prefix="lustrane-bench-")
    display = f":{150 + os.getpid() % 100}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "2200x2200x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    over = False
    try:
        time.sleep(1.5)
        renderers = ["software", "opengl"] if a.renderer == "both" else [a.renderer]
        print("resident memory, MB: sampled max / last / kernel peak (VmHWM)")
        for r in renderers:
            env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER=r, SDL_AUDIODRIVER="dummy",
                       XDG_CONFIG_HOME=os.path.join(tmp, "config"))
            for size in sizes:
                for what, args, scroll in (("map", world, True), ("play", ["--scene", "PlayScene", "--level", "1"], False),
                                           ("home", ["--scene", "HomeScene"], False)):
                    peak, last, hwm = run_window(exe, env, size, args, a.seconds, scroll)
                    flag = ""
                    if what == "map" and hwm > BUDGET_MB * 1024:
                        flag, over = "  OVER BUDGET", True
                    print(f"{r:8s} window {size:9s} {what:4s}: {mb(peak)} / {mb(last)} / {mb(hwm)}{flag}", flush=True)
        for size in sizes:
            print(f"screenshot {size:9s} map : peak {mb(run_shot(exe, size, world))}", flush=True)
            print(f"screenshot {size:9s} play: peak {mb(run_shot(exe, size, ['--scene', 'PlayScene', '--level', '1']))}",
                  flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
