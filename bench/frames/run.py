#!/usr/bin/env python3
"""What one frame of a page costs, in each window, with each way of drawing.

Runs bench_frames for every way of drawing (program, opengl, sw-glwindow,
engine-sw, native), both windows (main, sub) and three kinds of change (caret:
a caret-sized bar every 500 ms; full: the whole background every 50 ms; field:
a focused text field's blinking caret, the desktop's default blink), in
rounds whose order is reversed every round, each case in a process of its own
(the way of drawing is fixed when the engine starts). Prints the medians per
frame of the CPU time of the whole process tree and of the main thread, the
tree's CPU seconds a minute, and each way's paired ratio to opengl
(the toolkit's own way, which the program used on every machine before).

Needs a display with a window manager:

    tests/ui/with_window_manager.sh python3 bench/frames/run.py build-bench --rounds 3
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

DRAWINGS = ("opengl", "program", "sw-glwindow", "engine-sw", "native")
WINDOWS = ("main", "sub")
DAMAGES = ("caret", "full", "field")
FIGURES = (("tree_ms_per_frame", "process tree CPU"), ("main_ms_per_frame", "main thread CPU"),
           ("tree_s_per_min", "process tree CPU s/min"))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a build directory with bench_frames built")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10, help="counted time of each case")
    parser.add_argument("--drawings", default=",".join(DRAWINGS))
    parser.add_argument("--windows", default=",".join(WINDOWS))
    parser.add_argument("--damages", default=",".join(DAMAGES))
    parser.add_argument("--json", help="also write every run's figures to this file")
    args = parser.parse_args()
    program = os.path.join(os.path.abspath(args.build), "bench", "frames", "bench_frames")
    if not os.access(program, os.X_OK):
        sys.exit(f"frames: build {program} first")
    if os.geteuid() == 0:
        os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    cases = [(d, w, g) for g in args.damages.split(",") for w in args.windows.split(",")
             for d in args.drawings.split(",")]
    results = {case: [] for case in cases}
    before = os.getloadavg()
    for r in range(args.rounds):
        for case in (cases if r % 2 == 0 else cases[::-1]):
            # A busy machine may keep a window from showing in time: one more try.
            for _ in range(2):
                out = subprocess.run([program, *case, str(args.seconds)], capture_output=True,
                                     text=True, timeout=300)
                lines = [line for line in out.stdout.splitlines() if line.startswith("{")]
                if out.returncode == 0 and lines:
                    break
            if out.returncode != 0 or not lines:
                sys.exit(f"frames: {' '.join(case)} failed: {out.stderr[-2000:]}")
            result = json.loads(lines[-1])
            result["load"] = os.getloadavg()[0]
            results[case].append(result)
            print(f"  {' '.join(case):24} {result['frames']:4d} frames, tree "
                  f"{result['tree_ms_per_frame']:7.2f} ms, main {result['main_ms_per_frame']:6.2f} "
                  f"ms a frame; tree {result['tree_s_per_min']:5.2f} CPU s/min "
                  f"({result['frame_drawing']}; load {result['load']:.2f})", flush=True)
    after = os.getloadavg()
    print(f"\nframes: load {before[0]:.2f} -> {after[0]:.2f} (1 min), {after[1]:.2f} (5 min); "
          f"{args.rounds} rounds of {args.seconds:g} s; ms a frame, medians (paired ratio to "
          "opengl)")
    for damage in args.damages.split(","):
        for window in args.windows.split(","):
            print(f"{damage} in the {window} window")
            for key, label in FIGURES:
                cells = []
                for drawing in args.drawings.split(","):
                    runs = results[(drawing, window, damage)]
                    value = statistics.median(r[key] for r in runs)
                    base = results.get(("opengl", window, damage))
                    if base and drawing != "opengl":
                        paired = statistics.median(
                            r[key] / b[key] for r, b in zip(runs, base) if b[key])
                        cells.append(f"{drawing} {value:6.2f} ({paired:4.2f})")
                    else:
                        cells.append(f"{drawing} {value:6.2f}")
                print(f"  {label:22} " + ", ".join(cells))
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({" ".join(k): v for k, v in results.items()}, f, indent=1)


if __name__ == "__main__":
    main()
