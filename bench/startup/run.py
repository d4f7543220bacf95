#!/usr/bin/env python3
"""Whole-process start-up of Pelmora against two bare web view programs.

Every program runs under a virtual X server with a window manager and a D-Bus
session bus, as on a desktop, from a program folder of its own that is kept
across runs (so Pelmora's data.ini and list files exist, as on every start
after the first; the lists and the memo file hold --entries lines each).

The floors (bench_bare_view):
  bare      a QWebEngineView with a named persistent profile set up as
            Pelmora's, kept in the program's folder, in a 1200x800 window;
  bare-otr  a plain QWebEngineView on the default off-the-record profile,
            1000x700.

Two set-ups (--setup, both by default):
  http   a small page from a plain HTTP server on 127.0.0.1, its address given
         to every program as its argument;
  https  Pelmora started without arguments loads its real home page, whose
         host the engine resolves to a local TLS server with a throw-away
         certificate (--host-resolver-rules and --ignore-certificate-errors in
         QTWEBENGINE_CHROMIUM_FLAGS, for all three programs); the bare
         programs are given the same address.

bench_startup_watch starts each program and reports, in milliseconds from
exec: shown (the main window became viewable) and completed (a viewable
window of it carries the page's title; Pelmora's caption follows the page once
its first navigation completed, the bare programs set it on loadFinished);
two marks inside the run: the engine's set-up line in the log ("engine") and
the page's request reaching the server ("request"); and, up to completion, how
long the main thread (also the engine's UI thread) ran on a CPU and how long
it was kept waiting for one, ready to run (the scheduler's count: the latter
is what other load on the machine added). In the memory rounds
it sums the Pss of the process and all its engine helpers every 50 ms from
exec until a settle time after completion (peak, at completion, settled) and
counts the tree's resident pages once each at the settled point.

Timing rounds and memory rounds are separate, so that reading /proc does not
slow the timed runs. In each round every program runs once, the order
reversed every round; each program runs once before the measured rounds so
that its profile and files exist. A run starts only when the one before has
ended, helpers included. Reported: medians, and the median of the per-round
ratios ("paired") of Pelmora against each floor.

    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build --target Pelmora bench_bare_view bench_startup_watch
    python3 bench/startup/run.py build --runs 15 --memory-runs 7

A changed program is timed side by side with --variant NAME=PATH.

Where Chromium is installed (Debian's package chromium; nothing is installed
here) it runs too, as a peer: a floor of its own in the start-up rounds (its
window shows "Title - Chromium" once it has the page), with a profile kept in
its own folder, the same flags for the https set-up, and --no-sandbox as root.
After the start-up rounds come the idle and the 50-site rounds (peer.py) for
Pelmora and Chromium; --parts chooses what runs, --no-chromium leaves the peer
out.
"""

import argparse
import http.server
import json
import os
import re
import shutil
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import peer
import uprobes

TITLE = "Pelmora start-up page"
PAGE = f"""<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>{TITLE}</title>
<style>body{{font-family:sans-serif;margin:2em}} li{{margin:.2em 0}}</style></head>
<body><h1>起動の計測</h1><p>A small page served from 127.0.0.1.</p>
<ul>{''.join(f'<li><a href="/page{i}.html">リンク {i}</a></li>' for i in range(40))}</ul>
</body></html>
""".encode()

# Pelmora's home page; in the https set-up its host is the local TLS server.
HOME_HOST = "www.google.co.jp"
HOME_PAGE = f"https://{HOME_HOST}"
FLOORS = ("bare", "bare-otr")  # and "chromium" where it is installed (args.floors)

REQUESTS = []  # (monotonic ns, path) of every request a server got
RUN_COUNT = {}  # runs so far of each program, for the names of kept logs


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        REQUESTS.append((time.monotonic_ns(), self.path))
        body = PAGE if self.path == "/" or self.path.endswith(".html") else b""
        self.send_response(200 if body else 404)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve(tls_folder=None):
    """A server on a free port of 127.0.0.1; with TLS when given a folder for its key."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    if tls_folder:
        key, cert = os.path.join(tls_folder, "key.pem"), os.path.join(tls_folder, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                        "-subj", f"/CN={HOME_HOST}", "-addext", f"subjectAltName=DNS:{HOME_HOST}",
                        "-keyout", key, "-out", cert],
                       check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def load():
    return os.getloadavg()


def chromium_command(args, work):
    """Chromium as a user starts it, with its profile kept in the work folder."""
    command = [args.chromium, f"--user-data-dir={os.path.join(work, 'chromium', 'profile')}",
               "--no-first-run", "--no-default-browser-check", "--password-store=basic"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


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


def watch(args, name, program, sample_ms, settle_ms, env, tracer=None):
    command = [args.watcher, "--title", TITLE, "--settle-ms", str(settle_ms),
               "--timeout-ms", "60000"]
    if sample_ms:
        command += ["--sample-ms", str(sample_ms)]
    REQUESTS.clear()
    if tracer:
        tracer.start_run()
    if args.wrap:  # a profiler or tracer in front of the program
        program = [part.format(name=name) for part in args.wrap.split()] + program
    out = subprocess.run(command + ["--"] + program, capture_output=True, text=True,
                         timeout=180, env=env)
    try:
        result = json.loads(out.stdout.strip().splitlines()[-1])
    except (IndexError, json.JSONDecodeError):
        sys.exit(f"startup: no result from the watcher: {out.stdout} {out.stderr}")
    if result["completed_ms"] is None:
        # A copy still running from the same folder would have been handed the
        # address, and this one would have ended at once.
        sys.exit(f"startup: {name} never completed its navigation: {result}\n{out.stderr[-2000:]}")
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
                                 if path == "/" or path.endswith("home.html")), None)
    if tracer:
        result["trace"] = tracer.take_run(name, start, result["completed_ms"])
    return result


def mark(value):
    return f"{value:7.1f}" if value is not None else "      -"


def summary(values):
    return {"median": statistics.median(values), "min": min(values), "max": max(values),
            "n": len(values)}


def run_setup(args, setup, work, env, tracer):
    """Times and samples every program in one set-up; returns its results."""
    chromium_flags = []
    if setup == "https":
        server = serve(tls_folder=work)
        url, pelmora_args = HOME_PAGE, []
        # The engine splits these flags at spaces outside double quotes.
        flags = (f'--host-resolver-rules="MAP {HOME_HOST}:443 127.0.0.1:{server.server_port}" '
                 "--ignore-certificate-errors")
        env = dict(env, QTWEBENGINE_CHROMIUM_FLAGS=(env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") +
                                                    " " + flags).strip())
        chromium_flags = [f"--host-resolver-rules=MAP {HOME_HOST}:443 "
                          f"127.0.0.1:{server.server_port}", "--ignore-certificate-errors"]
    else:
        server = serve()
        url = f"http://127.0.0.1:{server.server_port}/home.html"
        pelmora_args = [url]

    programs = {}
    for name, binary in args.pelmoras.items():
        programs[name] = [os.path.join(work, name, os.path.basename(binary))] + pelmora_args
    programs["bare"] = [os.path.join(work, "bare", "bench_bare_view"), url]
    programs["bare-otr"] = [os.path.join(work, "bare-otr", "bench_bare_view"),
                            "--off-the-record", url]
    if args.chromium:
        programs["chromium"] = chromium_command(args, work) + chromium_flags + [url]

    try:
        before = load()
        print(f"startup [{setup}]: {url}; load before {before[0]:.2f} {before[1]:.2f} "
              f"{before[2]:.2f}", flush=True)
        for name, program in programs.items():  # every profile and file exists from here on
            watch(args, name, program, 0, 300, env)

        timing = {name: [] for name in programs}
        memory = {name: [] for name in programs}
        order = list(programs)
        for r in range(args.runs):
            for name in (order if r % 2 == 0 else order[::-1]):
                res = watch(args, name, programs[name], 0, args.settle_ms, env,
                            tracer if name != "chromium" else None)
                if res["exit"] != 0:
                    sys.exit(f"startup: {name} ended with {res['exit']}")
                timing[name].append(res)
                print(f"  {name:9} shown {res['shown_ms']:7.1f} ms  "
                      f"engine {mark(res['engine_ms'])} ms  request {mark(res['request_ms'])} ms  "
                      f"completed {res['completed_ms']:7.1f} ms  "
                      f"main thread on a CPU {mark(res['main_cpu_completed_ms'])} ms, "
                      f"kept waiting {mark(res['main_wait_completed_ms'])} ms", flush=True)
        for r in range(args.memory_runs):
            for name in (order if r % 2 == 0 else order[::-1]):
                res = watch(args, name, programs[name], args.sample_ms, args.memory_settle_ms,
                            env)
                memory[name].append(res)
                print(f"  {name:9} Pss at completion {res['pss_at_completion_kb'] / 1024:7.1f} MiB"
                      f"  settled {res['pss_settled_kb'] / 1024:7.1f} MiB  "
                      f"resident pages {res['footprint_settled_kb'] / 1024:7.1f} MiB  "
                      f"({res['processes']} processes)", flush=True)
        after = load()
    finally:
        server.shutdown()
    return {"url": url, "load_before": before, "load_after": after,
            "timing": timing, "memory": memory}


FIGURES = [("shown_ms", "timing", "window shown", "ms"),
           ("engine_ms", "timing", "engine set up (log)", "ms"),
           ("request_ms", "timing", "page requested", "ms"),
           ("completed_ms", "timing", "first page completed", "ms"),
           ("main_cpu_completed_ms", "timing", "main thread on a CPU", "ms"),
           ("main_wait_completed_ms", "timing", "main thread kept waiting", "ms"),
           ("pss_at_completion_kb", "memory", "Pss at completion", "MiB"),
           ("pss_settled_kb", "memory", "Pss settled", "MiB"),
           ("pss_peak_kb", "memory", "Pss peak", "MiB"),
           ("footprint_settled_kb", "memory", "resident pages settled", "MiB")]


def report(args, setup, results):
    """Medians of every program and Pelmora's ratios against each floor."""
    before, after = results["load_before"], results["load_after"]
    print(f"\nstartup [{setup}] {results['url']}: load {before[0]:.2f} -> {after[0]:.2f} "
          f"(1 min), {after[1]:.2f} (5 min); {args.runs} timing rounds, "
          f"{args.memory_runs} memory rounds, {args.entries} entries per list")
    figures = {}
    for name in args.pelmoras:
        print(f"{'':24}{name:>10}" + "".join(f"{f:>10}" for f in args.floors) +
              f"   ratio to {', '.join(args.floors)}: medians (paired)")
        for key, kind, label, unit in FIGURES:
            scale = 1 / 1024 if unit == "MiB" else 1
            values = {}
            for n in (name,) + args.floors:
                runs = results[kind][n]
                # A floor may lack a mark (Chromium writes no engine log line).
                if runs and all(x.get(key) is not None for x in runs):
                    values[n] = [x[key] * scale for x in runs]
            if name not in values or not statistics.median(values[name]):
                continue  # e.g. resident pages without the right to read page frames
            entry = {n: summary(v) for n, v in values.items()}
            cells, medians = [], ""
            for n in (name,) + args.floors:
                medians += f"{entry[n]['median']:8.1f}{unit:>2}" if n in entry else f"{'-':>10}"
            for floor in args.floors:
                if floor not in entry or not entry[floor]["median"]:
                    cells.append("    -        ")
                    continue
                ratio = entry[name]["median"] / entry[floor]["median"]
                paired = statistics.median(p / b for p, b in zip(values[name], values[floor]))
                entry[f"ratio_{floor}"] = ratio
                entry[f"paired_{floor}"] = paired
                cells.append(f"{ratio:5.3f} ({paired:5.3f})")
            figures.setdefault(name, {})[key] = entry
            print(f"{label:24}{medians}   {', '.join(cells)}")
    return figures


def timeline(args, setup, results):
    """Medians over the timing runs of each probe's hits on the main thread, up to the first page."""
    print(f"\nstartup [{setup}] timeline of the main thread (ms from exec, medians): first call "
          "start-end; calls up to the first page and their time in all")
    out = {}
    for name, runs in results["timing"].items():
        traces = [r.get("trace") or {} for r in runs]
        probes = sorted({p for t in traces for p in t},
                        key=lambda p: statistics.median(t[p][0][0] for t in traces if p in t))
        print(f"  {name}")
        for probe in probes:
            hit = [t[probe] for t in traces if probe in t]
            first = statistics.median(calls[0][0] for calls in hit)
            ends = [calls[0][1] for calls in hit if calls[0][1] is not None]
            end = statistics.median(ends) if ends else None
            count = statistics.median(len(calls) for calls in hit)
            total = statistics.median(sum(e - b for b, e in calls if e is not None)
                                      for calls in hit)
            out.setdefault(name, {})[probe] = {"first": first, "first_end": end,
                                               "calls": count, "total": total, "runs": len(hit)}
            span = f"{first:7.1f}-{end:7.1f}" if end is not None else f"{first:7.1f}        "
            extra = f"  {count:4.0f} calls, {total:6.1f} ms" if ends else f"  {count:4.0f} calls"
            print(f"    {probe:18} {span}{extra}" +
                  (f"   (in {len(hit)} of {len(runs)} runs)" if len(hit) < len(runs) else ""))
        marks = [("window shown", "shown_ms"), ("engine set up (log)", "engine_ms"),
                 ("page requested", "request_ms"), ("first page completed", "completed_ms")]
        for label, key in marks:
            values = [r[key] for r in runs if r.get(key) is not None]
            if values:
                print(f"    {label:18} {statistics.median(values):7.1f}")
    return out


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

    work = tempfile.mkdtemp(prefix="pelmora-startup-")
    output = {"runs": args.runs, "memory_runs": args.memory_runs, "entries": args.entries,
              "setups": {}}
    try:
        # Per-user profiles and caches go here, not to the user's.
        for var in ("HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"):
            os.environ[var] = os.path.join(work, var.lower())
            os.makedirs(os.environ[var], exist_ok=True)
        # Each program keeps its files beside itself: a folder of its own,
        # kept across the runs and set-ups.
        for name, binary in args.pelmoras.items():
            folder = os.path.join(work, name)
            os.makedirs(folder)
            shutil.copy2(binary, folder)
            if args.entries:
                fill_lists(folder, args.entries)
        for name in FLOORS:
            os.makedirs(os.path.join(work, name))
            shutil.copy2(args.bare, os.path.join(work, name))

        tracer = None
        if args.trace:
            copies = {name: os.path.join(work, name, os.path.basename(binary))
                      for name, binary in args.pelmoras.items()}
            copies.update({name: os.path.join(work, name, "bench_bare_view") for name in FLOORS})
            try:
                tracer = uprobes.Tracer(copies)
            except (RuntimeError, OSError) as e:
                sys.exit(f"startup: --trace: {e}")
        try:
            for setup in args.setups if "startup" in args.parts else ():
                results = run_setup(args, setup, work, dict(os.environ), tracer)
                output["setups"][setup] = results
        finally:
            if tracer:
                tracer.close()
        if {"idle", "sites"} & set(args.parts):
            # The same kept folders and profile as the start-up rounds.
            programs = {name: ([os.path.join(work, name, os.path.basename(binary))], {})
                        for name, binary in args.pelmoras.items()}
            if args.chromium:
                programs["chromium"] = (chromium_command(args, work), {})
            print("idle and sites rounds", flush=True)
            output["peer"] = peer.run(args, programs, dict(os.environ))
        for setup, results in output["setups"].items():
            results["figures"] = report(args, setup, results)
            if args.trace:
                results["timeline"] = timeline(args, setup, results)
        if "peer" in output:
            output["peer"]["figures"] = peer.report(
                args, output["peer"], list(programs), "chromium" if args.chromium else None)
    finally:
        for process in (wm, bus):
            if process:
                process.terminate()
                process.wait()
        shutil.rmtree(work, ignore_errors=True)
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(output, f, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="a build directory with the three targets built")
    parser.add_argument("--setup", choices=("both", "http", "https"), default="both",
                        help="which set-up to measure (default: both, http first)")
    parser.add_argument("--runs", type=int, default=11, help="timing rounds per set-up")
    parser.add_argument("--memory-runs", type=int, default=5, help="memory rounds per set-up")
    parser.add_argument("--settle-ms", type=int, default=500,
                        help="time after completion before the close request (timing runs)")
    parser.add_argument("--memory-settle-ms", type=int, default=3000,
                        help="sampling time after completion (memory runs)")
    parser.add_argument("--sample-ms", type=int, default=50, help="memory sampling interval")
    parser.add_argument("--entries", type=int, default=20,
                        help="lines in each of Pelmora's five lists and its memo file")
    parser.add_argument("--json", help="also write every run's figures to this file")
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=PATH",
                        help="also time this Pelmora binary (e.g. one with a proposed change) "
                        "in the same rounds, under NAME")
    parser.add_argument("--trace", action="store_true",
                        help="also take a timeline of the main thread in the timing runs, from "
                        "probes the kernel puts on a few functions of the programs and their "
                        "libraries (root only; see uprobes.py)")
    parser.add_argument("--wrap", help="profiling only: a command put in front of each program, "
                        "{name} standing for the program's name (e.g. 'strace -f -ttt -o "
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
    parser.add_argument("--nice", type=int, default=0,
                        help="run the whole session (X server, window manager, programs) at "
                        "this niceness; a negative one (root only) lets other work on a shared "
                        "machine disturb the figures less")
    parser.add_argument("--parts", default="startup,idle,sites",
                        help="what to run, of startup, idle and sites (default: all three)")
    parser.add_argument("--no-chromium", action="store_true",
                        help="leave out the peer even where Chromium is installed")
    parser.add_argument("--chromium", default=shutil.which("chromium"), metavar="PATH",
                        help="the peer's program (default: chromium on the PATH, if any)")
    parser.add_argument("--idle-runs", type=int, default=3,
                        help="idle rounds (each: a static page, then a focused text field)")
    parser.add_argument("--idle-seconds", type=float, default=20,
                        help="how long the CPU time of an idle program is counted")
    parser.add_argument("--idle-settle-s", type=float, default=5,
                        help="time from the click into the page to the count")
    parser.add_argument("--sites-runs", type=int, default=3, help="rounds of 50 sites")
    parser.add_argument("--sites-settle-s", type=float, default=3,
                        help="time before each memory reading of the 50-site rounds")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.setups = ("http", "https") if args.setup == "both" else (args.setup,)
    args.parts = [part.strip() for part in args.parts.split(",") if part.strip()]
    if not set(args.parts) <= {"startup", "idle", "sites"}:
        sys.exit("startup: --parts takes startup, idle and sites")
    if args.no_chromium:
        args.chromium = None
    args.floors = FLOORS + (("chromium",) if args.chromium else ())
    if args.wm_config:
        args.wm_config = os.path.abspath(args.wm_config)
    try:
        variants = {name: os.path.abspath(path)
                    for name, path in (v.split("=", 1) for v in args.variant)}
    except ValueError:
        sys.exit("startup: --variant takes NAME=PATH")
    if {"pelmora", "chromium", *FLOORS} & variants.keys():
        sys.exit("startup: the names pelmora, bare, bare-otr and chromium are taken")
    args.pelmoras = {"pelmora": os.path.join(args.build, "src", "app", "Pelmora"), **variants}
    args.bare = os.path.join(args.build, "bench", "startup", "bench_bare_view")
    args.watcher = os.path.join(args.build, "bench", "startup", "bench_startup_watch")
    for path in (args.watcher, args.bare, *args.pelmoras.values()):
        if not os.access(path, os.X_OK):
            sys.exit(f"startup: build {path} first")
    if args.runs < 1:
        sys.exit("startup: --runs must be at least 1")

    os.environ["QT_QPA_PLATFORM"] = "xcb"
    # Log lines carry the monotonic clock, so the engine's set-up can be placed.
    os.environ["QT_MESSAGE_PATTERN"] = "%{time boot} %{category}: %{message}"
    if os.geteuid() == 0:
        os.environ["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    if args.inner:
        inner(args)
        return
    if args.nice:
        os.nice(args.nice)
    # A virtual X server of its own, as a desktop at 1600x1000.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24 -noreset", sys.executable,
               os.path.abspath(__file__), "--inner"] + sys.argv[1:]
    sys.exit(subprocess.run(command).returncode)


if __name__ == "__main__":
    main()
