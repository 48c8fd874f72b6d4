#!/usr/bin/env python3
"""Whole-process figures of the desktop game under Xvfb with the software renderer, as a
player without a GPU runs it:
  start-up  time from starting the executable to the first frame on screen (median of runs)
  idle      CPU share of one core on a screen where nothing moves (home, pause)
  memory    resident memory during play (and its peak)
Usage: bench/desktop_bench.py [--game build/src/lustrane] [--runs 9] [--seconds 10]
Needs Xvfb (and xdotool for the pause screen). Starts its own X server and stops it."""
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


class Game:
    def __init__(self, exe, env, args, data):
        self.p = subprocess.Popen([exe, "--data-dir", data, "--windowed", "--size", "540x960"] + args, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def stop(self):
        self.p.send_signal(signal.SIGTERM)
        try:
            self.p.wait(5)
        except subprocess.TimeoutExpired:
            self.p.kill()
            self.p.wait()


def first_frame_ms(exe, env, data):
    env = dict(env, LUSTRANE_FIRST_FRAME_PROBE="1")
    t0 = time.monotonic_ns()
    g = Game(exe, env, [], data)
    try:
        deadline = time.monotonic() + 20
        for line in g.p.stderr:
            if line.startswith("first-frame "):
                return (int(line.split()[1]) - t0) / 1e6
            if time.monotonic() > deadline:
                break
        return float("nan")
    finally:
        g.stop()


def idle_share(exe, env, data, args, seconds, keys=()):
    g = Game(exe, env, args, data)
    try:
        time.sleep(4)  # start-up and the screen's opening animations
        for k in keys:
            subprocess.run(["xdotool", "search", "--sync", "--name", "Lustrane", "windowfocus", "--sync", "key", k],
                           env=env, check=False, timeout=10, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(2)
        c0, t0 = cpu_seconds(g.p.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(g.p.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)
    finally:
        g.stop()


def play_memory(exe, env, data, seconds):
    g = Game(exe, env, ["--scene", "PlayScene", "--level", "1", "--bot", "greedy"], data)
    try:
        time.sleep(seconds)
        return status_kb(g.p.pid, "VmRSS") / 1024, status_kb(g.p.pid, "VmHWM") / 1024
    finally:
        g.stop()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/src/lustrane")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--seconds", type=float, default=10)
    a = ap.parse_args()
    exe = os.path.abspath(a.game)
    tmp = tempfile.mkdtemp(prefix="lustrane-bench-")
    display = f":{100 + os.getpid() % 100}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(tmp, "config"))
        data = os.path.join(tmp, "data")
        os.makedirs(data, mode=0o700)
        first_frame_ms(exe, env, data)  # the first launch writes its files; time the launches after it
        times = sorted(first_frame_ms(exe, env, data) for _ in range(a.runs))
        print(f"start-up to first frame: median {statistics.median(times):.0f} ms, "
              f"min {times[0]:.0f}, max {times[-1]:.0f} ({a.runs} runs)")
        print(f"idle home: {idle_share(exe, env, data, [], a.seconds):.1f} % of one core")
        if shutil.which("xdotool"):
            pause = idle_share(exe, env, data, ["--scene", "PlayScene", "--level", "2"], a.seconds, keys=["p"])
            print(f"idle pause: {pause:.1f} % of one core")
        rss, peak = play_memory(exe, env, data, a.seconds)
        print(f"resident memory during play: {rss:.0f} MB (peak {peak:.0f} MB)")
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
