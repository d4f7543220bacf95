"""A timeline of a program's main thread from the kernel's user-space probes.

Probes are put on the entry (and return) of a few functions of the program and
of the libraries it loads (Qt, fontconfig, FreeType, Qt WebEngine); the
kernel's trace buffer records every hit with the thread and the monotonic
time. Nothing is added to the program: a probe costs a trap per hit, and the
functions are chosen so that there are few hits (no painting or event
functions that run thousands of times).

Needs root, the trace file system (mounted here if missing) and a kernel with
uprobes; run.py --trace uses it.
"""

import os
import re
import subprocess

TRACING = "/sys/kernel/tracing"
GROUP = "pelmora_startup"

# (name, where, symbol, kinds): where is "program" or a library's name as the
# program's ldd lists it; kinds "p" for the entry, "r" for the return too.
PROBES = [
    ("main", "program", r"main", "p"),
    ("QApplication", "libQt6Widgets", r"_ZN12QApplicationC1ERiPPci", "pr"),
    ("font config", "libfontconfig", r"FcInitLoadConfigAndFonts", "pr"),
    ("font list", "libfontconfig", r"FcFontList", "pr"),
    ("font fallbacks", "libfontconfig", r"FcFontSort", "pr"),
    ("font face", "libfreetype", r"FT_New_Face", "pr"),
    ("main window", "program", r"_ZN7pelmora2ui10MainWindowC1ESt10unique_ptr.*", "pr"),
    ("version box", "program", r"_ZN7pelmora2ui8AboutBoxC1E.*", "pr"),
    ("sub window", "program", r"_ZN7pelmora2ui9SubWindowC1E.*", "pr"),
    ("native window", "libQt6Widgets", r"_ZN14QWidgetPrivate6createEv", "pr"),
    ("show sequence", "program", r"_ZN7pelmora2ui10MainWindow9firstShowEv", "pr"),
    ("engine view", "program", r"_ZN7pelmora3web13EngineWebView14finishCreationEv", "pr"),
    ("named profile", "libQt6WebEngineCore", r"_ZN17QWebEngineProfileC1ERK7QStringP7QObject", "pr"),
    ("default profile", "libQt6WebEngineCore", r"_ZN17QWebEngineProfile14defaultProfileEv", "pr"),
    ("page load", "libQt6WebEngineCore", r"_ZN14QWebEnginePage4loadERK4QUrl", "pr"),
    ("load started", "libQt6WebEngineCore", r"_ZN14QWebEnginePage11loadStartedEv", "p"),
    ("load finished", "libQt6WebEngineCore", r"_ZN14QWebEnginePage12loadFinishedEb", "p"),
    ("expose", "libQt6Gui", r"_ZN22QGuiApplicationPrivate18processExposeEvent.*", "pr"),
    ("flush", "libQt6Gui", r"_ZN21QPlatformBackingStore8rhiFlush.*", "pr"),
    ("activation", "libQt6Widgets", r"_ZN12QApplication15setActiveWindowEP7QWidget", "p"),
]


def _write(name, text, append=False):
    # One plain write: the trace files take no seek, as a buffered append would do.
    flags = os.O_WRONLY | (os.O_APPEND if append else os.O_TRUNC)
    fd = os.open(os.path.join(TRACING, name), flags)
    try:
        os.write(fd, text.encode())
    finally:
        os.close(fd)


def _event_name(program, probe):
    return re.sub(r"\W", "_", f"{program}_{probe}")


def _libraries(binary):
    """Name (without version) -> path of every library the binary loads."""
    out = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    libraries = {}
    for line in out.splitlines():
        m = re.match(r"\s*(\S+?)\.so\S* => (\S+)", line)
        if m:
            libraries[m.group(1)] = os.path.realpath(m.group(2))
    return libraries


def _file_offset(path, symbol):
    """Where the symbol's code lies in the file, for the probe."""
    table = subprocess.run(["nm", "--defined-only", path], capture_output=True, text=True).stdout
    if not table.strip():  # a stripped library: its dynamic symbols
        table = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True,
                               text=True).stdout
    address = None
    for line in table.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in "Tt" and re.fullmatch(symbol, parts[2].split("@")[0]):
            address = int(parts[0], 16)
            break
    if address is None:
        return None
    segments = subprocess.run(["readelf", "-lW", path], capture_output=True, text=True).stdout
    for line in segments.splitlines():
        fields = line.split()
        if fields and fields[0] == "LOAD":
            offset, vaddr, memsz = int(fields[1], 16), int(fields[2], 16), int(fields[5], 16)
            if vaddr <= address < vaddr + memsz:
                return address - vaddr + offset
    return None


class Tracer:
    """Probes on the given programs (name -> executable) and the libraries they load."""

    def __init__(self, programs):
        if not os.path.exists(os.path.join(TRACING, "uprobe_events")):
            subprocess.run(["mount", "-t", "tracefs", "nodev", TRACING], check=False)
        if not os.access(os.path.join(TRACING, "uprobe_events"), os.W_OK):
            raise RuntimeError("needs root and a kernel with uprobes (tracefs at "
                               f"{TRACING})")
        self.clear_probes()
        self.events = {}  # event name -> (program, probe, "entry" or "return")
        shared = {}
        lines = []
        for program, binary in programs.items():
            libraries = _libraries(binary)
            for probe, where, symbol, kinds in PROBES:
                path = binary if where == "program" else libraries.get(where)
                if not path:
                    continue
                offset = _file_offset(path, symbol)
                if offset is None:
                    continue
                # Library probes are shared by the programs; the program's own
                # ones (on its copy of the executable) tell its process apart.
                key = program if where == "program" else ""
                name = _event_name(key or "lib", probe)
                if (key, probe) in shared:
                    continue
                shared[(key, probe)] = True
                lines.append(f"p:{GROUP}/{name} {path}:0x{offset:x}")
                self.events[name] = (key, probe, "entry")
                if "r" in kinds:
                    lines.append(f"r:{GROUP}/{name}_ret {path}:0x{offset:x}")
                    self.events[f"{name}_ret"] = (key, probe, "return")
        for line in lines:
            _write("uprobe_events", line + "\n", append=True)
        self._old_clock = re.search(r"\[(\w+)\]", open(os.path.join(TRACING, "trace_clock")).read())
        _write("trace_clock", "mono")  # comparable with the watcher's start
        _write("options/record-tgid", "1")
        _write(f"events/{GROUP}/enable", "1")
        _write("tracing_on", "1")

    def clear_probes(self):
        if os.path.isdir(os.path.join(TRACING, "events", GROUP)):
            _write(f"events/{GROUP}/enable", "0")
        probes = open(os.path.join(TRACING, "uprobe_events")).read().splitlines()
        for line in probes:
            m = re.match(rf"[pr]:{GROUP}/(\S+)", line)
            if m:
                _write("uprobe_events", f"-:{GROUP}/{m.group(1)}\n", append=True)

    def close(self):
        self.clear_probes()
        if self._old_clock:
            _write("trace_clock", self._old_clock.group(1))

    def start_run(self):
        _write("trace", "")

    def take_run(self, program, start_ns, end_ms):
        """The program's main-thread hits of this run: probe -> list of (entry ms, return ms)."""
        text = open(os.path.join(TRACING, "trace")).read()
        hits = []
        for line in text.splitlines():
            m = re.match(r"\s*.+?-(\d+)\s+\(\s*(\d+)\)\s+\[\d+\]\s+\S+\s+(\d+\.\d+):\s+(\w+):", line)
            if m and m.group(4) in self.events:
                hits.append((int(m.group(1)), int(m.group(2)), float(m.group(3)) * 1000 -
                             start_ns / 1e6, self.events[m.group(4)]))
        # The program's process is the one whose own executable reached main.
        main_pid = next((tgid for tid, tgid, _, (key, probe, _) in hits
                         if key == program and probe == "main"), None)
        calls = {}
        open_calls = {}
        for tid, tgid, ms, (key, probe, kind) in hits:
            if tgid != main_pid or tid != tgid or key not in ("", program) or ms > end_ms:
                continue
            if kind == "entry":
                calls.setdefault(probe, []).append([ms, None])
                open_calls.setdefault(probe, []).append(calls[probe][-1])
            elif open_calls.get(probe):
                open_calls[probe].pop()[1] = ms
        return calls
