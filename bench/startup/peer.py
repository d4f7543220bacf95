"""Rounds beside the start-up: what a program costs once its page is shown.

Used by run.py for Pelmora (and its variants) and, where it is installed,
Chromium as the peer. Both rounds run every program once per round, the order
reversed every round, from the same kept program folder or profile as the
start-up rounds.

idle   The program opens a page and is left alone. Two pages: a static one,
       and one whose text field takes the focus when the page is clicked (the
       page tells the server when its field has it). Each run clicks into the
       middle of the window, waits --idle-settle-s, then counts the CPU time
       of the whole process tree (the program and its engine helpers) over
       --idle-seconds: a blinking caret, each blink a frame, is what costs.
       Reported in CPU seconds a minute.

sites  50 pages of 50 sites, one after another in the same view, each opened
       as a user opens an address: Ctrl+L, Ctrl+A, the address typed, Enter.
       The program starts with the first (pN.test, which the engine resolves
       to the local server by --host-resolver-rules); each page tells the
       server once it has been drawn. The tree's memory is taken
       --sites-settle-s after the first page and again after the last.
       Reported: the time from each Enter to the page drawn, summed over the
       49 addresses opened, and the growth of the tree's private memory and
       Pss, in all and by kind of process. Private memory is Private_Dirty:
       the memory only the process holds and the system cannot take back
       without swap. The clean private pages (the parts of the engine's
       library only this process has read) come and go as the kernel reclaims
       file pages: on this machine kind they moved by 10 MiB between two
       readings with nothing done.
"""

import http.server
import os
import re
import statistics
import subprocess
import threading
import time

SITES = 50
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

IDLE_PAGES = {
    "static": b"""<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8">
<title>Idle static</title></head><body style="font-family:sans-serif;margin:2em">
<h1>\xe9\x9d\x99\xe3\x81\x8b\xe3\x81\xaa\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8</h1>
<p>Nothing on this page moves.</p></body></html>""",
    "field": b"""<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8">
<title>Idle field</title></head><body style="font-family:sans-serif;margin:2em;min-height:90vh">
<h1>\xe6\xa4\x9c\xe7\xb4\xa2</h1><p><input id="q" size="40"></p>
<script>
const q = document.getElementById('q');
q.addEventListener('focus', () => fetch('/focused'), {once: true});
document.addEventListener('mouseup', () => q.focus());
</script></body></html>""",
}


class Server:
    """A local HTTP server for both rounds; it notes when requests arrive."""

    def __init__(self):
        self.arrivals = []  # (monotonic s, path)
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.arrivals.append((time.monotonic(), self.path))
                body = outer.answer(self.path, self.headers.get("Host", ""))
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                try:
                    self.wfile.write(body or b"")
                except OSError:
                    pass  # a page that went on before its request was answered

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def answer(self, path, host):
        if path.startswith("/idle-"):
            return IDLE_PAGES.get(path[len("/idle-"):].split(".")[0])
        m = re.fullmatch(r"/site/(\d+)/", path)
        if m:
            return self.site(int(m.group(1)))
        if path in ("/focused", "/favicon.ico") or path.startswith("/loaded"):
            return b""
        return None

    def site_url(self, n):
        # No address is the start of another one: a browser's completion of
        # a typed address must not change it.
        return f"http://p{n}.test:{self.port}/site/{n}/"

    def site(self, n):
        """A small page of its own site; it tells the server once drawn."""
        items = "".join(f"<li>Entry {i} of site {n}</li>" for i in range(30))
        return f"""<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8">
<title>Site {n}</title><style>body{{font-family:sans-serif;margin:2em}}</style></head>
<body><h1>\u30b5\u30a4\u30c8 {n}</h1><ul>{items}</ul><script>
addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => {{
  fetch('/loaded?n={n}');
}})));
</script></body></html>""".encode()

    def wait_for(self, path, since, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for t, p in self.arrivals:
                if t >= since and p == path:
                    return t
            time.sleep(0.02)
        return None

    def close(self):
        self.server.shutdown()


# ---- processes -----------------------------------------------------------------------------

def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    tree = [root]
    for pid in tree:
        tree.extend(children.get(pid, []))
    return tree


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    except OSError:
        return None


def kind(pid, root):
    """browser, renderer, zygote, gpu-process, utility (with its service), ..."""
    if pid == root:
        return "browser"
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            # Helpers may write their whole command line into the first argument.
            line = f.read().decode(errors="replace").replace("\0", " ")
    except OSError:
        return "gone"
    m = re.search(r"--type=(\S+)", line)
    if not m:
        return os.path.basename(line.split(" ", 1)[0]) or "other"
    if m.group(1) == "utility":
        sub = re.search(r"--utility-sub-type=(\S+)", line)
        return "utility " + sub.group(1).rsplit(".", 1)[-1] if sub else "utility"
    return m.group(1)


def memory(root):
    """Private (dirty) memory and Pss in KiB of the tree, in all and by kind of process."""
    total = {"private": 0, "pss": 0, "processes": 0}
    kinds = {}
    for pid in process_tree(root):
        values = {}
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    parts = line.split()
                    if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                        values[parts[0][:-1]] = int(parts[1])
        except OSError:
            continue
        private = values.get("Private_Dirty", 0)
        name = kind(pid, root)
        entry = kinds.setdefault(name, {"private": 0, "pss": 0, "processes": 0})
        for d in (entry, total):
            d["private"] += private
            d["pss"] += values.get("Pss", 0)
            d["processes"] += 1
    total["kinds"] = kinds
    return total


# ---- windows -------------------------------------------------------------------------------

def find_window(pid, title_pattern, timeout):
    """The viewable window of the process tree whose title matches."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for p in process_tree(pid):
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(p),
                                  "--name", title_pattern], capture_output=True, text=True)
            if out.stdout.split():
                return out.stdout.split()[0]
        time.sleep(0.1)
    return None


def click_middle(window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                         capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in out.split() if "=" in line)
    x = int(g["X"]) + int(g["WIDTH"]) // 2
    y = int(g["Y"]) + int(g["HEIGHT"]) // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    # Out of the way, so that nothing on the page stays hovered.
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)


def close(process, window):
    """As the close box does; the program is killed if it does not end."""
    if window:
        subprocess.run(["wmctrl", "-ic", window], capture_output=True)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    # Helpers that outlive their browser for a moment would slow the next run.
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(
            os.path.exists(f"/proc/{p}") for p in getattr(process, "helpers", [])):
        time.sleep(0.05)


def start(command, env):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    return process


# ---- rounds --------------------------------------------------------------------------------

def idle_run(args, server, command, env, page):
    url = f"http://127.0.0.1:{server.port}/idle-{page}.html"
    title = "Idle field" if page == "field" else "Idle static"
    since = time.monotonic()
    process = start(command + [url], env)
    window = None
    try:
        window = find_window(process.pid, f"^{title}( - .*)?$", 60)
        if not window:
            raise RuntimeError(f"no window titled {title}")
        time.sleep(1)  # the window settled, as a user's first look
        subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
        for _ in range(3):  # a click while the machine is busy may come too early
            click_middle(window)
            if page != "field" or server.wait_for("/focused", since, 5) is not None:
                break
        else:
            raise RuntimeError("the page's text field did not take the focus")
        time.sleep(args.idle_settle_s)
        tree = process_tree(process.pid)
        before = {p: cpu_ticks(p) for p in tree}
        load = os.getloadavg()[0]
        time.sleep(args.idle_seconds)
        spent = 0
        for p in process_tree(process.pid):
            now = cpu_ticks(p)
            if now is not None:
                spent += now - (before.get(p) or 0)
        process.helpers = process_tree(process.pid)
        return {"cpu_s_per_min": spent / CLOCK_TICKS * 60 / args.idle_seconds, "load": load}
    finally:
        close(process, window)


def open_address(window, url):
    """As a user opens an address: a click into the page, to the address field, all of
    it chosen, the address typed, Enter."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window], capture_output=True)
    click_middle(window)  # the keys go to the page, whichever control had the focus
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+l", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "2", url], check=True)
    entered = time.monotonic()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    return entered


def sites_run(args, server, command, env):
    since = time.monotonic()
    process = start(command + [server.site_url(1)], env)
    window = None
    try:
        if server.wait_for("/loaded?n=1", since, 60) is None:
            raise RuntimeError("the first site was never drawn")
        window = find_window(process.pid, "^Site 1( - .*)?$", 30)
        if not window:
            raise RuntimeError("no window titled Site 1")
        time.sleep(args.sites_settle_s)
        before = memory(process.pid)
        took = 0.0
        for n in range(2, SITES + 1):
            entered = open_address(window, server.site_url(n))
            drawn = server.wait_for(f"/loaded?n={n}", entered, 60)
            if drawn is None:
                raise RuntimeError(f"site {n} was never drawn")
            took += drawn - entered
        time.sleep(args.sites_settle_s)
        after = memory(process.pid)
        process.helpers = process_tree(process.pid)
        return {"navigation_s": took, "before": before, "after": after,
                "private_growth_kb": after["private"] - before["private"],
                "pss_growth_kb": after["pss"] - before["pss"]}
    finally:
        close(process, window)


def run(args, programs, env):
    """programs: name -> (command without the address, extra environment)."""
    server = Server()
    results = {"idle": {page: {n: [] for n in programs} for page in IDLE_PAGES},
               "sites": {n: [] for n in programs}}
    rules = f'--host-resolver-rules="MAP *.test 127.0.0.1"'
    order = list(programs)
    try:
        results["load_before"] = os.getloadavg()
        for r in range(args.idle_runs if "idle" in args.parts else 0):
            for page in IDLE_PAGES:
                for name in (order if r % 2 == 0 else order[::-1]):
                    command, extra = programs[name]
                    res = idle_run(args, server, command, dict(env, **extra), page)
                    results["idle"][page][name].append(res)
                    print(f"  idle {page:6} {name:9} {res['cpu_s_per_min']:6.2f} CPU s/min "
                          f"(load {res['load']:.2f})", flush=True)
        for r in range(args.sites_runs if "sites" in args.parts else 0):
            for name in (order if r % 2 == 0 else order[::-1]):
                command, extra = programs[name]
                extra = dict(extra)
                if name == "chromium":
                    command = command + [rules.replace('"', "")]
                else:
                    flags = (env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " " + rules).strip()
                    extra["QTWEBENGINE_CHROMIUM_FLAGS"] = flags
                res = sites_run(args, server, command, dict(env, **extra))
                results["sites"][name].append(res)
                kinds = ", ".join(
                    f"{k} {(res['after']['kinds'].get(k, {}).get('private', 0) - v['private']) / 1024:+.1f}"
                    for k, v in sorted(res["before"]["kinds"].items()))
                print(f"  {SITES} sites {name:9} {res['navigation_s']:6.1f} s, private "
                      f"{res['before']['private'] / 1024:6.1f} -> {res['after']['private'] / 1024:6.1f} "
                      f"MiB ({res['private_growth_kb'] / 1024:+.1f}; {kinds}), Pss "
                      f"{res['pss_growth_kb'] / 1024:+.1f} MiB, processes "
                      f"{res['before']['processes']} -> {res['after']['processes']}", flush=True)
        results["load_after"] = os.getloadavg()
    finally:
        server.close()
    return results


def report(args, results, names, peer):
    """Medians, and for each Pelmora the median of its per-round ratios to the peer."""
    before, after = results["load_before"], results["load_after"]
    print(f"\nidle and {SITES} sites: load {before[0]:.2f} -> {after[0]:.2f} (1 min), "
          f"{after[1]:.2f} (5 min); {args.idle_runs} idle rounds of {args.idle_seconds} s, "
          f"{args.sites_runs} rounds of {SITES} sites")
    rows = [(f"idle, {page} page (CPU s/min)", results["idle"][page], "cpu_s_per_min", 1)
            for page in IDLE_PAGES]
    rows += [(f"{SITES} sites, Enter to drawn (s)", results["sites"], "navigation_s", 1),
             (f"{SITES} sites, private growth (MiB)", results["sites"], "private_growth_kb", 1024),
             (f"{SITES} sites, Pss growth (MiB)", results["sites"], "pss_growth_kb", 1024)]
    figures = {}
    print(f"{'':34}" + "".join(f"{n:>10}" for n in names) +
          (f"   ratio to {peer}: medians (paired)" if peer else ""))
    for label, runs, key, scale in rows:
        values = {n: [r[key] / scale for r in runs[n]] for n in names if runs.get(n)}
        if not values:
            continue
        medians = {n: statistics.median(v) for n, v in values.items()}
        cells = []
        entry = {n: {"median": medians[n], "values": values[n]} for n in values}
        if peer in values:
            for n in values:
                if n == peer:
                    continue
                ratio = medians[n] / medians[peer] if medians[peer] else float("nan")
                pairs = [a / b for a, b in zip(values[n], values[peer]) if b]
                paired = statistics.median(pairs) if pairs else float("nan")
                entry[n]["ratio"], entry[n]["paired"] = ratio, paired
                cells.append(f"{n} {ratio:5.2f} ({paired:5.2f})")
        figures[label] = entry
        print(f"{label:34}" + "".join(f"{medians.get(n, float('nan')):10.2f}" for n in names) +
              ("   " + ", ".join(cells) if cells else ""))
    # Where the memory went: the medians of each kind's growth.
    for n in names:
        runs = results["sites"].get(n) or []
        if not runs:
            continue
        kinds = sorted({k for r in runs for k in list(r["before"]["kinds"]) + list(r["after"]["kinds"])})
        parts = []
        for k in kinds:
            growth = statistics.median(
                (r["after"]["kinds"].get(k, {}).get("private", 0) -
                 r["before"]["kinds"].get(k, {}).get("private", 0)) / 1024 for r in runs)
            count = statistics.median(r["after"]["kinds"].get(k, {}).get("processes", 0)
                                      for r in runs)
            parts.append(f"{k} {growth:+.1f} ({count:.0f} after)")
        print(f"  {n}: private growth by kind of process, MiB (processes): " + ", ".join(parts))
    return figures
