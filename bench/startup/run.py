#!/usr/bin/env python3
"""Whole-process start-up of Pelmora against a bare web view.

Both programs run under a virtual X server with a window manager and a D-Bus
session bus, as on a desktop, and load the same page from a local HTTP server
on 127.0.0.1. bench_startup_watch starts each one and reports, in
milliseconds from exec:
  shown      the main window became viewable,
  completed  the window's title became the page's title (Pelmora's caption
             follows the page once its first navigation completed; the bare
             program sets it on loadFinished);
and two marks inside the run: the engine's set-up line in the log ("engine")
and the page's request reaching the server ("request"). In the memory rounds
it sums the Pss of the process and all its engine helpers every 50 ms from
exec until a settle time after completion (peak, at completion, settled),
and counts the tree's resident pages once each at the settled point.

Timing rounds and memory rounds are separate, so that reading /proc does not
slow the timed runs. The programs alternate, each round reversing the order;
each runs once before the measured rounds so that every profile exists on
disk (a warm start, as every start after the first).

Needs a build configured with -DPELMORA_BENCH_HOME_PAGE=<the page's address>:
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \\
          -DPELMORA_BENCH_HOME_PAGE=http://127.0.0.1:47811/home.html
    cmake --build build --target Pelmora bench_bare_view bench_startup_watch
    python3 bench/startup/run.py build --runs 15 --memory-runs 7

A changed program is timed side by side with --variant NAME=PATH (a binary
built with the same home page).
"""

import argparse
import http.server
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

TITLE = "Pelmora start-up page"
PAGE = f"""<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>{TITLE}</title>
<style>body{{font-family:sans-serif;margin:2em}} li{{margin:.2em 0}}</style></head>
<body><h1>起動の計測</h1><p>A small page served from 127.0.0.1.</p>
<ul>{''.join(f'<li><a href="/page{i}.html">リンク {i}</a></li>' for i in range(40))}</ul>
</body></html>
""".encode()


def cache_value(build, key):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            m = re.match(rf"{key}:[A-Z]+=(.*)", line.strip())
            if m:
                return m.group(1)
    return ""


REQUESTS = []  # (monotonic ns, path) of every request the server got
RUN_COUNT = {}  # runs so far of each program, for the names of kept logs


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        REQUESTS.append((time.monotonic_ns(), self.path))
        body = PAGE if self.path.endswith(".html") else b""
        self.send_response(200 if body else 404)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve(port):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def load():
    return os.getloadavg()


def fill_lists(folder, entries):
    """Five favourites lists and the memo file with `entries` lines each."""
    def write(path, lines):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode())

    for n in range(1, 6):
        d = os.path.join(folder, f"okiniiri{n}")
        write(os.path.join(d, "okini0.txt"), ["1" if i % 7 else "0" for i in range(entries)])
        write(os.path.join(d, "okini1.txt"), [f"日本語のページ題名 {i} ～①" for i in range(entries)])
        write(os.path.join(d, "okini2.txt"),
              [f"https://example.com/list{n}/page?id={i}" for i in range(entries)])
    write(os.path.join(folder, "oboegaki.txt"), [f"覚え書きの検索語 {i}" for i in range(entries)])


def watch(args, name, program, sample_ms, settle_ms):
    command = [args.watcher, "--title", TITLE, "--settle-ms", str(settle_ms),
               "--timeout-ms", "60000"]
    if sample_ms:
        command += ["--sample-ms", str(sample_ms)]
    REQUESTS.clear()
    if args.wrap:  # a profiler or tracer in front of the program
        program = [part.format(name=name) for part in args.wrap.split()] + program
    out = subprocess.run(command + ["--"] + program, capture_output=True, text=True,
                         timeout=180)
    try:
        result = json.loads(out.stdout.strip().splitlines()[-1])
    except (IndexError, json.JSONDecodeError):
        sys.exit(f"startup: no result from the watcher: {out.stdout} {out.stderr}")
    if result["completed_ms"] is None:
        sys.exit(f"startup: {program[0]} never completed its navigation: {result}")
    if args.keep_output:  # the program's log, e.g. with QT_LOGGING_RULES set
        os.makedirs(args.keep_output, exist_ok=True)
        RUN_COUNT[name] = RUN_COUNT.get(name, 0) + 1
        with open(os.path.join(args.keep_output, f"{name}-{RUN_COUNT[name]}.log"), "w",
                  encoding="utf-8") as log:
            log.write(f"# start {result['start_ns'] / 1e9:.3f} (monotonic s)\n" + out.stderr)
    start = result["start_ns"]
    # Marks inside the run: the engine reporting its set-up in the log, and
    # the page's request reaching the server.
    result["engine_ms"] = None
    for line in out.stderr.splitlines():
        m = re.match(r"\s*(\d+\.\d+) qt\.webenginecontext", line)
        if m:
            result["engine_ms"] = float(m.group(1)) * 1000 - start / 1e6
            break
    result["request_ms"] = next(((t - start) / 1e6 for t, path in REQUESTS
                                 if path.endswith("home.html")), None)
    return result


def mark(value):
    return f"{value:7.1f}" if value is not None else "      -"


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values),
            "n": len(values)}


def inner(args):
    # The window manager frames the windows, as on a desktop.
    wm = subprocess.Popen(["openbox"] + (["--config-file", args.wm_config] if args.wm_config else []),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 10
    while subprocess.run(["wmctrl", "-m"], capture_output=True).returncode != 0:
        if time.time() > deadline:
            sys.exit("startup: openbox did not start")
        time.sleep(0.05)

    # A desktop has a session bus; without one the toolkit's first use of it
    # tries to start one (dbus-launch) and waits for that on the main thread.
    bus = None
    if not args.no_session_bus:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                "--print-address=1"], stdout=subprocess.PIPE, text=True)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    page = cache_value(args.build, "PELMORA_BENCH_HOME_PAGE")
    address = urllib.parse.urlsplit(page)
    if address.hostname != "127.0.0.1" or not address.port:
        sys.exit(f"startup: {args.build} is not a benchmark build "
                 "(configure with -DPELMORA_BENCH_HOME_PAGE=http://127.0.0.1:<port>/home.html)")
    server = serve(address.port)

    work = tempfile.mkdtemp(prefix="pelmora-startup-")
    try:
        # Profiles and caches of both programs go here, not to the user's.
        for var in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            os.environ[var] = os.path.join(work, var.lower())
            os.makedirs(os.environ[var], exist_ok=True)
        # The program keeps its files beside itself: each copy its own folder.
        binaries = {"pelmora": os.path.join(args.build, "src", "app", "Pelmora")}
        binaries.update(args.variant)
        programs = {}
        for name, binary in binaries.items():
            folder = os.path.join(work, name)
            os.makedirs(folder)
            shutil.copy2(binary, os.path.join(folder, "Pelmora"))
            if args.entries:
                fill_lists(folder, args.entries)
            programs[name] = [os.path.join(folder, "Pelmora")]
        programs["bare"] = [os.path.join(args.build, "bench", "startup", "bench_bare_view"), page]

        before = load()
        print(f"startup: load before {before[0]:.2f} {before[1]:.2f} {before[2]:.2f}", flush=True)
        for name, program in programs.items():  # every profile exists from here on
            watch(args, name, program, 0, 300)

        results = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        order = list(programs)
        for r in range(args.runs):
            for name in (order if r % 2 == 0 else order[::-1]):
                res = watch(args, name, programs[name], 0, args.settle_ms)
                if name != "bare" and res["exit"] != 0:
                    sys.exit(f"startup: {name} ended with {res['exit']}")
                results[name].append(res)
                print(f"  {name:8} shown {res['shown_ms']:7.1f} ms  "
                      f"engine {mark(res['engine_ms'])} ms  request {mark(res['request_ms'])} ms  "
                      f"completed {res['completed_ms']:7.1f} ms", flush=True)
        for r in range(args.memory_runs):
            for name in (order if r % 2 == 0 else order[::-1]):
                res = watch(args, name, programs[name], args.sample_ms,
                            args.memory_settle_ms)
                memory[name].append(res)
                print(f"  {name:8} Pss peak {res['pss_peak_kb'] / 1024:7.1f} MiB  "
                      f"settled {res['pss_settled_kb'] / 1024:7.1f} MiB  "
                      f"resident pages {res['footprint_settled_kb'] / 1024:7.1f} MiB  "
                      f"({res['processes']} processes)", flush=True)
        after = load()
    finally:
        server.shutdown()
        for process in (wm, bus):
            if process:
                process.terminate()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)

    report = {"load_before": before, "load_after": after, "runs": args.runs,
              "memory_runs": args.memory_runs, "entries": args.entries, "figures": {}}
    figures = [("shown_ms", results, "window shown", "ms"),
               ("engine_ms", results, "engine set up (log)", "ms"),
               ("request_ms", results, "page requested", "ms"),
               ("completed_ms", results, "navigation completed", "ms"),
               ("pss_peak_kb", memory, "Pss peak", "MiB"),
               ("pss_at_completion_kb", memory, "Pss at completion", "MiB"),
               ("pss_settled_kb", memory, "Pss settled", "MiB"),
               ("footprint_settled_kb", memory, "resident pages settled", "MiB")]
    print(f"\nstartup: load after {after[0]:.2f} {after[1]:.2f} {after[2]:.2f}; "
          f"{args.runs} timing runs, {args.memory_runs} memory runs, "
          f"{args.entries} entries per list")
    for name in programs:
        if name == "bare":
            continue
        print(f"{'':22} {name:>10} {'bare':>10} {'ratio':>7}   (medians; min-max)")
        for key, source, label, unit in figures:
            runs = source[name] + source["bare"]
            if not source[name] or any(x.get(key) is None for x in runs):
                continue
            scale = 1 / 1024 if unit == "MiB" else 1
            p = summary([x[key] * scale for x in source[name]])
            b = summary([x[key] * scale for x in source["bare"]])
            if not b["median"]:
                continue  # e.g. resident pages without the right to read page frames
            ratio = p["median"] / b["median"]
            report["figures"].setdefault(name, {})[key] = {name: p, "bare": b, "ratio": ratio}
            print(f"{label:22} {p['median']:8.1f}{unit:>3} {b['median']:8.1f}{unit:>3} "
                  f"{ratio:7.3f}   ({p['min']:.1f}-{p['max']:.1f}; {b['min']:.1f}-{b['max']:.1f})")
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump({"timing": results, "memory": memory, **report}, f, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a build directory configured for the benchmark")
    parser.add_argument("--runs", type=int, default=11, help="timing runs of each program")
    parser.add_argument("--memory-runs", type=int, default=5, help="memory runs of each program")
    parser.add_argument("--settle-ms", type=int, default=500,
                        help="time after completion before the close request (timing runs)")
    parser.add_argument("--memory-settle-ms", type=int, default=3000,
                        help="sampling time after completion (memory runs)")
    parser.add_argument("--sample-ms", type=int, default=50, help="memory sampling interval")
    parser.add_argument("--entries", type=int, default=0,
                        help="fill Pelmora's five lists and memos with this many lines each")
    parser.add_argument("--json", help="also write every run's figures to this file")
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=PATH",
                        help="also time this Pelmora binary (one built with the same home "
                        "page, e.g. with a proposed change), under NAME")
    parser.add_argument("--wrap", help="profiling only: a command put in front of each program, "
                        "{name} standing for pelmora, bare or a variant's name (e.g. 'strace -f -ttt -o "
                        "/tmp/trace.{name}')")
    parser.add_argument("--keep-output", metavar="DIR",
                        help="profiling only: keep each run's log output here; log lines carry "
                        "the monotonic time, so QT_LOGGING_RULES in the environment gives a "
                        "timeline")
    parser.add_argument("--wm-config", metavar="FILE",
                        help="profiling only: an openbox rc.xml, e.g. one that leaves windows "
                        "without a frame")
    parser.add_argument("--no-session-bus", action="store_true",
                        help="start no D-Bus session bus (as in a bare container)")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.wm_config:
        args.wm_config = os.path.abspath(args.wm_config)
    try:
        args.variant = {name: os.path.abspath(path)
                        for name, path in (v.split("=", 1) for v in args.variant)}
    except ValueError:
        sys.exit("startup: --variant takes NAME=PATH")
    if "pelmora" in args.variant or "bare" in args.variant:
        sys.exit("startup: the names pelmora and bare are taken")
    args.watcher = os.path.join(args.build, "bench", "startup", "bench_startup_watch")
    if args.runs < 1 or not os.access(args.watcher, os.X_OK):
        sys.exit(f"startup: build {args.watcher} first")

    os.environ["QT_QPA_PLATFORM"] = "xcb"
    # Log lines carry the monotonic clock, so the engine's set-up can be placed.
    os.environ["QT_MESSAGE_PATTERN"] = "%{time boot} %{category}: %{message}"
    if os.geteuid() == 0:
        os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    if args.inner:
        inner(args)
        return
    # A virtual X server of its own, as a desktop at 1600x1000.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", sys.executable,
               os.path.abspath(__file__), "--inner"] + sys.argv[1:]
    sys.exit(subprocess.run(command).returncode)


if __name__ == "__main__":
    main()
