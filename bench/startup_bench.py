#!/usr/bin/env python3
"""Startup benchmark: the launcher against a minimal Qt WebEngine program, a
bare window, and curl.

Loopback mode (the default). The launcher, the minimal web view program
(bench/minimal_webview: a 718x380 window showing the status page through the
launcher's web view) and the bare window (bench/bare_window: an empty 718x380
Qt Widgets window) of one demo build are started in turn (alternating, after
an unmeasured warm-up of each) while the demo community site is up on the
build's ports. For each start it measures the time from just before the
process is spawned to the moment the X server maps its top-level window: the
script listens for MapNotify events on the root window
(SubstructureNotifyMask) through Xlib, so the time is taken when the event
arrives, not by polling (the script sleeps in select() on the X connection:
well under a millisecond late). For the two web view programs it then waits
until the program has requested the status page, lets it settle (the page is
drawn) and reads the peak memory of the program's process tree from /proc
before stopping it. Each start has its own empty XDG_CACHE_HOME.

It prints each program's median time to its window, the medians of the
per-round ratios launcher / minimal (target: at most 0.5) and launcher / bare
(target: at most 2), the time from the spawn to the demo site's receiving the
status page's request for the two web view programs (the site logs each
request with the machine's monotonic clock; target: the launcher no later
than the minimal program), and the peak memory: VmHWM of the main process (the
"maximum resident set size" that /usr/bin/time -v reports) and the sum of
VmHWM over the process tree (the main process and Qt WebEngine's helper
processes; an upper bound, since shared pages and peaks at different times
are counted once per process); target: the launcher's tree at most the
minimal program's.

Latency mode (--latency [MS], 100 by default). The demo site runs on two free
ports and bench/latency_proxy.py listens on the build's ports in front of it,
adding MS of round trip to every connection and exchange. The launcher (time
to its window, which it shows once the probe and the news download are done)
alternates with one curl process that does the same two requests in the same
order (the probe, then the news feed; time until it exits), and the median of
the per-round ratios launcher / curl is printed (target: at most 1.15).

It starts the demo site (scripts/demo-site/demo_site.py) itself, and a
virtual display (Xvfb) when there is no DISPLAY or with --xvfb. Nothing is
asserted: it prints figures.
"""

import argparse
import contextlib
import ctypes
import ctypes.util
import os
import pathlib
import re
import select
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

REPO_ROOT = pathlib.Path(__file__).resolve().parent.parent
DEMO_SITE = REPO_ROOT / "scripts" / "demo-site" / "demo_site.py"
LATENCY_PROXY = REPO_ROOT / "bench" / "latency_proxy.py"
TARGET_MINIMAL_RATIO = 0.5
TARGET_BARE_RATIO = 2.0
TARGET_MEMORY_RATIO = 1.0
TARGET_CURL_RATIO = 1.15
TARGET_REQUEST_RATIO = 1.0
START_TIMEOUT_SECONDS = 30
STATUS_PAGE = "/status.html"
STATUS_PAGE_TIMEOUT_SECONDS = 10
LAUNCHER_TITLE = "TOLVERN Sandbox Launcher"


def say(message):
    print(f"startup_bench: {message}", file=sys.stderr, flush=True)


class BenchError(Exception):
    pass


# --- Xlib through ctypes: just what waiting for a MapNotify needs. ---------

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
XA_CARDINAL = 6


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class MapWatcher:
    """Listens to the root window for top-level windows being mapped."""

    def __init__(self, display_name):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self._x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XQueryTree.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
            ctypes.POINTER(ctypes.c_uint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window may be gone by the time it is inspected: its X error must
        # not end the script (Xlib's default handler exits).
        self._error_handler = X_ERROR_HANDLER(lambda display, error: 0)
        x.XSetErrorHandler(self._error_handler)

        self._display = x.XOpenDisplay(display_name.encode())
        if not self._display:
            raise BenchError(f"cannot open X display {display_name}")
        self._root = x.XDefaultRootWindow(self._display)
        self._pid_atom = x.XInternAtom(self._display, b"_NET_WM_PID", 0)
        x.XSelectInput(self._display, self._root, SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self._display, 0)

    def close(self):
        self._x.XCloseDisplay(self._display)

    def discard_pending(self):
        event = XEvent()
        while self._x.XPending(self._display):
            self._x.XNextEvent(self._display, ctypes.byref(event))

    def wait_for_map(self, pid, process, timeout):
        """Monotonic time at which a top-level window of PID was mapped."""
        x = self._x
        event = XEvent()
        fd = x.XConnectionNumber(self._display)
        deadline = time.monotonic() + timeout
        while True:
            while x.XPending(self._display):
                x.XNextEvent(self._display, ctypes.byref(event))
                mapped_at = time.monotonic()
                if event.type == MAP_NOTIFY and self._belongs_to(event.xmap.window, pid):
                    return mapped_at
            if process.poll() is not None:
                raise BenchError(f"process {pid} ended (status {process.returncode}) "
                                 "before mapping a window")
            left = deadline - time.monotonic()
            if left <= 0:
                raise BenchError(f"no window of process {pid} within {timeout} s")
            select.select([fd], [], [], min(left, 0.1))

    def _belongs_to(self, window, pid):
        # With a reparenting window manager the root's child is the frame:
        # the program's window is then one level below.
        return self._window_pid(window) == pid or any(
            self._window_pid(child) == pid for child in self._children(window))

    def _window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self._x.XGetWindowProperty(
            self._display, window, self._pid_atom, 0, 1, 0, XA_CARDINAL,
            ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(items),
            ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if actual_format.value != 32 or items.value < 1:
                return None
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        finally:
            self._x.XFree(data)

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._x.XQueryTree(self._display, window, ctypes.byref(root),
                                  ctypes.byref(parent), ctypes.byref(children),
                                  ctypes.byref(count)):
            return []
        try:
            return [children[i] for i in range(count.value)]
        finally:
            if children:
                self._x.XFree(children)


# --- Processes ---------------------------------------------------------------

def descendants(pid):
    """PID and every process below it, from /proc."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # The command name may hold spaces: the parent id follows its ')'.
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append(int(entry.name))
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        pending.extend(children.get(current, []))
    return tree


def peak_kib(pid):
    """VmHWM of a process in KiB, or 0 when it is gone."""
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return 0
    match = re.search(r"^VmHWM:\s+(\d+) kB", status, re.MULTILINE)
    return int(match.group(1)) if match else 0


def stop(process, tree, timeout=5.0):
    """Ends a program that this script started and its helper processes."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    deadline = time.monotonic() + timeout
    for pid in tree:
        if pid == process.pid:
            continue
        while pathlib.Path(f"/proc/{pid}").exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


# --- Environment: display, demo site, latency proxy ----------------------------

@contextlib.contextmanager
def virtual_display():
    """Xvfb on a display it picks itself; yields its name once it accepts."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-noreset",
         "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        ready, _, _ = select.select([read_end], [], [], START_TIMEOUT_SECONDS)
        number = os.read(read_end, 64).decode().strip() if ready else ""
        if not number:
            raise BenchError("Xvfb did not start")
        say(f"Xvfb running on display :{number}")
        yield f":{number}"
    finally:
        os.close(read_end)
        xvfb.terminate()
        xvfb.wait()


@contextlib.contextmanager
def helper(command, ready_prefix, errors_path, what):
    """A helper process that prints a line starting with READY_PREFIX once it
    serves; stopped when the block ends."""
    # Its error output goes to a file: a pipe nobody reads could fill and
    # stall it in the middle of the runs.
    with open(errors_path, "w", encoding="utf-8") as errors_file:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=errors_file,
                                   text=True)
    try:
        ready, _, _ = select.select([process.stdout], [], [], START_TIMEOUT_SECONDS)
        line = process.stdout.readline() if ready else ""
        if not line.startswith(ready_prefix):
            process.kill()
            process.wait()
            raise BenchError(f"{what} did not start (ports in use?):\n"
                             f"{errors_path.read_text().strip()}")
        say(line.strip())
        yield
    finally:
        if process.poll() is None:
            process.terminate()
            process.wait()


def demo_site(state_dir, https_port, http_port, log_path, options=()):
    return helper([sys.executable, str(DEMO_SITE), "--state-dir", str(state_dir),
                   "--https-port", str(https_port), "--http-port", str(http_port),
                   "--log", str(log_path), *options],
                  "demo site:", log_path.with_name("site-errors.log"),
                  f"the demo site on ports {https_port}/{http_port}")


def latency_proxy(rtt_ms, routes, log_dir):
    return helper([sys.executable, str(LATENCY_PROXY), "--rtt-ms", str(rtt_ms),
                   *(f"{listen}:{target}" for listen, target in routes)],
                  "latency proxy:", log_dir / "proxy-errors.log", "the latency proxy")


def free_ports(count):
    """Loopback ports that nothing listens on right now."""
    sockets = [socket.create_server(("127.0.0.1", 0)) for _ in range(count)]
    try:
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def build_settings(executable):
    """The address settings of the build folder holding EXECUTABLE, if any."""
    for folder in executable.resolve().parents:
        cache = folder / "CMakeCache.txt"
        if cache.is_file():
            found = re.findall(r"^(LAUNCHER_[A-Z_]+):[A-Z]+=(.*)$", cache.read_text(),
                               re.MULTILINE)
            return dict(found)
    return {}


def port_of(address, fallback):
    match = re.search(r":(\d+)(/|$)", address or "")
    return int(match.group(1)) if match else fallback


# --- Measurement -------------------------------------------------------------

class Sample:
    def __init__(self, seconds, main_kib=0, tree_kib=0, processes=1, page_loaded=False,
                 status_request=None):
        self.seconds, self.main_kib, self.tree_kib = seconds, main_kib, tree_kib
        self.processes, self.page_loaded = processes, page_loaded
        # Seconds from the spawn to the site's receiving the status page's request.
        self.status_request = status_request


def status_requested_at(site_log, served_before):
    """When (time.monotonic() of the site) the site received the status page's
    request after the first SERVED_BEFORE ones, or None."""
    with contextlib.suppress(FileNotFoundError):
        seen = 0
        for line in site_log.read_text().splitlines():
            fields = line.split(" ")
            if len(fields) > 2 and fields[1] == STATUS_PAGE:
                seen += 1
                if seen > served_before:
                    return float(fields[2])
    return None


def wait_for_status_page(site_log, served_before, timeout):
    """Whether the site served the status page once more within TIMEOUT."""
    deadline = time.monotonic() + timeout
    while requests_served(site_log).get(STATUS_PAGE, 0) <= served_before:
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)
    return True


def measure_window(executable, watcher, environment, site_log, settle, shows_page):
    """Time to the window of one start; with SHOWS_PAGE, also the peak memory
    once the status page has been fetched and drawn."""
    with tempfile.TemporaryDirectory(prefix="startup-bench-") as cache_home:
        env = dict(environment, XDG_CACHE_HOME=cache_home)
        watcher.discard_pending()
        status_served = requests_served(site_log).get(STATUS_PAGE, 0)
        started_at = time.monotonic()
        process = subprocess.Popen([str(executable)], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        tree = [process.pid]
        try:
            mapped_at = watcher.wait_for_map(process.pid, process, START_TIMEOUT_SECONDS)
            page_loaded = shows_page and wait_for_status_page(site_log, status_served,
                                                              STATUS_PAGE_TIMEOUT_SECONDS)
            time.sleep(settle)
            tree = descendants(process.pid)
            requested_at = page_loaded and status_requested_at(site_log, status_served)
            return Sample(mapped_at - started_at, peak_kib(process.pid),
                          sum(peak_kib(pid) for pid in tree), len(tree), page_loaded,
                          requested_at - started_at if requested_at else None)
        finally:
            stop(process, tree)


def measure_curl(command):
    """Time for one curl process doing the probe and then the news feed."""
    started_at = time.monotonic()
    completed = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True, timeout=START_TIMEOUT_SECONDS)
    seconds = time.monotonic() - started_at
    if completed.returncode != 0:
        raise BenchError(f"curl failed ({completed.returncode}): {completed.stderr.strip()}")
    return Sample(seconds)


def requests_served(log_path):
    """Requests the demo site has served so far, by path."""
    counts = {}
    with contextlib.suppress(FileNotFoundError):
        for line in log_path.read_text().splitlines():
            path = line.split(" ")[1]
            counts[path] = counts.get(path, 0) + 1
    return counts


def alternate(programs, runs, warmup):
    """Runs each of PROGRAMS (name -> function returning a Sample) in turn,
    WARMUP + RUNS rounds; returns the samples of the measured rounds."""
    samples = {name: [] for name in programs}
    for index in range(warmup + runs):
        for name, run_once in programs.items():
            sample = run_once()
            if index >= warmup:
                samples[name].append(sample)
            say(f"{'warm-up' if index < warmup else f'run {index - warmup + 1}'}"
                f" {name}: {sample.seconds * 1000:.1f} ms")
    return samples


# --- Report ------------------------------------------------------------------

def ms(seconds):
    return f"{seconds * 1000:8.1f}"


def report_times(title, samples, runs):
    print(f"\n{title}, {runs} runs each, alternating:")
    print(f"  {'program':<10} {'median':>8} {'min':>8} {'max':>8}")
    for name, taken in samples.items():
        times = [sample.seconds for sample in taken]
        print(f"  {name:<10} {ms(statistics.median(times))} {ms(min(times))} {ms(max(times))}")


def report_ratio(samples, over, under, target):
    ratios = [a.seconds / b.seconds for a, b in zip(samples[over], samples[under])]
    median = statistics.median(ratios)
    verdict = "within" if median <= target else "ABOVE"
    print(f"  {over} / {under}: median ratio {median:.3f} (min {min(ratios):.3f}, "
          f"max {max(ratios):.3f}; target <= {target}: {verdict})")


def report_status_request(samples):
    print("\nTime from process start to the site's receiving the status page's request (ms):")
    print(f"  {'program':<10} {'median':>8} {'min':>8} {'max':>8}")
    for name in ("launcher", "minimal"):
        times = [sample.status_request for sample in samples[name]
                 if sample.status_request is not None]
        if times:
            print(f"  {name:<10} {ms(statistics.median(times))} {ms(min(times))} "
                  f"{ms(max(times))}")
    pairs = [(a.status_request, b.status_request)
             for a, b in zip(samples["launcher"], samples["minimal"])
             if a.status_request is not None and b.status_request is not None]
    if pairs:
        ratios = [a / b for a, b in pairs]
        median = statistics.median(ratios)
        verdict = "within" if median <= TARGET_REQUEST_RATIO else "ABOVE"
        print(f"  launcher / minimal: median ratio {median:.3f} (min {min(ratios):.3f}, "
              f"max {max(ratios):.3f}; target <= {TARGET_REQUEST_RATIO}: {verdict})")


def report_memory(samples, runs):
    print("\nPeak memory (MiB, median over runs), read from /proc after the settle time:")
    print(f"  {'program':<10} {'main VmHWM':>11} {'tree sum VmHWM':>15} {'processes':>10}"
          f" {'status page fetched':>20}")
    medians = {}
    for name in ("launcher", "minimal"):
        main = statistics.median(sample.main_kib for sample in samples[name]) / 1024
        tree = statistics.median(sample.tree_kib for sample in samples[name]) / 1024
        count = statistics.median(sample.processes for sample in samples[name])
        fetched = sum(sample.page_loaded for sample in samples[name])
        medians[name] = tree
        print(f"  {name:<10} {main:11.1f} {tree:15.1f} {count:10.0f}"
              f" {f'{fetched} of {runs} runs':>20}")
    ratio = medians["launcher"] / medians["minimal"]
    verdict = "within" if ratio <= TARGET_MEMORY_RATIO else "ABOVE"
    print(f"  launcher tree / minimal tree: {ratio:.3f} (target <= {TARGET_MEMORY_RATIO}: "
          f"{verdict})")
    print("  main VmHWM = maximum resident set size of the program's own process "
          "(as /usr/bin/time -v);\n  tree sum = VmHWM summed over it and its Qt WebEngine "
          "helper processes (an upper bound).\n  A start that never fetched the status page "
          f"(within {STATUS_PAGE_TIMEOUT_SECONDS} s of its window) has no page renderer to count.")


# --- Modes -------------------------------------------------------------------

def x_environment(display):
    # The probe follows the system's proxy settings: none here, as for the
    # loopback site a proxy would only stand in the way.
    environment = {name: value for name, value in os.environ.items()
                   if name.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
    environment.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
    if os.geteuid() == 0:
        # Qt WebEngine's sandbox refuses to start as root.
        environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return environment


def run_loopback(args, display, site_log):
    environment = x_environment(display)
    watcher = MapWatcher(display)

    def window(executable, shows_page, settle):
        return lambda: measure_window(executable, watcher, environment, site_log, settle,
                                      shows_page)

    try:
        samples = alternate({"launcher": window(args.launcher, True, args.settle),
                             "minimal": window(args.minimal, True, args.settle),
                             "bare": window(args.bare, False, 0.2)},
                            args.runs, args.warmup)
    finally:
        watcher.close()
    report_times("Time from process start to window mapped (ms)", samples, args.runs)
    print("Medians of the per-round ratios:")
    report_ratio(samples, "launcher", "minimal", TARGET_MINIMAL_RATIO)
    report_ratio(samples, "launcher", "bare", TARGET_BARE_RATIO)
    report_status_request(samples)
    report_memory(samples, args.runs)
    return samples


def run_latency(args, display, site_log, ports, ca_file):
    https_port, http_port = ports
    environment = x_environment(display)
    watcher = MapWatcher(display)
    curl = ["curl", "--silent", "--show-error", "--noproxy", "*",
            "--output", "/dev/null", "--user-agent", LAUNCHER_TITLE,
            f"http://127.0.0.1:{http_port}/",
            "--next", "--silent", "--show-error", "--noproxy", "*", "--output", "/dev/null",
            "--user-agent", "vb wininet", "--cacert", str(ca_file),
            f"https://127.0.0.1:{https_port}/feed.txt"]
    try:
        samples = alternate(
            {"launcher": lambda: measure_window(args.launcher, watcher, environment, site_log,
                                                0.2, False),
             "curl": lambda: measure_curl(curl)},
            args.runs, args.warmup)
    finally:
        watcher.close()
    report_times(f"With {args.latency:g} ms round trips: time to the window (launcher) and to "
                 "the probe plus the news feed (curl) (ms)", samples, args.runs)
    print("Median of the per-round ratios:")
    report_ratio(samples, "launcher", "curl", TARGET_CURL_RATIO)
    return samples


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--launcher", required=True, type=pathlib.Path,
                        help="the demo-configured launcher executable")
    parser.add_argument("--minimal", required=True, type=pathlib.Path,
                        help="bench/minimal_webview of the same build")
    parser.add_argument("--bare", type=pathlib.Path,
                        help="bench/bare_window of the same build (default: beside --minimal)")
    parser.add_argument("--state-dir", required=True, type=pathlib.Path,
                        help="the demo site's folder; its ca.pem is the build's LAUNCHER_CA_FILE")
    parser.add_argument("--https-port", type=int,
                        help="demo site HTTPS port (default: from the build's "
                        "LAUNCHER_COMMUNITY_HOST, else 48443)")
    parser.add_argument("--http-port", type=int,
                        help="demo site probe port (default: from the build's "
                        "LAUNCHER_PROBE_URL, else 48080)")
    parser.add_argument("--latency", type=float, nargs="?", const=100.0, metavar="MS",
                        help="latency mode: MS milliseconds of round trip (default 100) in "
                        "front of the site; the launcher against curl")
    parser.add_argument("--runs", type=int, default=10, help="measured runs of each program")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each program first")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds a web view program runs after it has requested the "
                        f"status page (or after {STATUS_PAGE_TIMEOUT_SECONDS} s without it), "
                        "before its memory is read and it is stopped")
    parser.add_argument("--xvfb", action="store_true",
                        help="use a new virtual display even when DISPLAY is set")
    args = parser.parse_args()
    args.bare = args.bare or args.minimal.with_name("bare_window")
    return args


def main():
    args = parse_arguments()
    for executable in (args.launcher, args.minimal, args.bare):
        if not os.access(executable, os.X_OK):
            raise BenchError(f"{executable} is not an executable")
    settings = build_settings(args.launcher)
    https_port = args.https_port or port_of(settings.get("LAUNCHER_COMMUNITY_HOST"), 48443)
    http_port = args.http_port or port_of(settings.get("LAUNCHER_PROBE_URL"), 48080)
    ca_file = pathlib.Path(settings.get("LAUNCHER_CA_FILE") or args.state_dir / "ca.pem")
    if ca_file.resolve() != (args.state_dir / "ca.pem").resolve():
        say(f"warning: the build trusts {ca_file}, not {args.state_dir / 'ca.pem'}")

    with contextlib.ExitStack() as stack:
        log_dir = pathlib.Path(stack.enter_context(
            tempfile.TemporaryDirectory(prefix="startup-bench-site-")))
        log_path = log_dir / "requests.log"
        if args.latency is None:
            stack.enter_context(demo_site(args.state_dir, https_port, http_port, log_path))
        else:
            # The launcher's addresses are compiled in: the proxy takes the
            # build's ports and the site moves to free ones behind it.
            site_ports = free_ports(2)
            stack.enter_context(demo_site(args.state_dir, *site_ports, log_path))
            stack.enter_context(latency_proxy(
                args.latency, [(https_port, site_ports[0]), (http_port, site_ports[1])],
                log_dir))
        display = os.environ.get("DISPLAY")
        if args.xvfb or not display:
            display = stack.enter_context(virtual_display())
        print(f"Load average before: {os.getloadavg()[0]:.2f}")
        if args.latency is None:
            run_loopback(args, display, log_path)
        else:
            run_latency(args, display, log_path, (https_port, http_port), ca_file)
        print(f"\nLoad average after: {os.getloadavg()[0]:.2f} ({os.cpu_count()} CPUs; other "
              "work on the machine widens the spread)")

        # The figures only mean something if every start talked to the site.
        starts = args.warmup + args.runs
        feed_fetchers = 2 if args.latency is not None else 1  # launcher, and curl
        served = requests_served(log_path)
        print(f"Demo site requests: /feed.txt {served.get('/feed.txt', 0)} "
              f"(expected {feed_fetchers * starts}), {STATUS_PAGE} "
              f"{served.get(STATUS_PAGE, 0)}")
        if served.get("/feed.txt", 0) < feed_fetchers * starts:
            say("warning: some starts did not fetch the news: check the ports and the CA")


if __name__ == "__main__":
    try:
        main()
    except BenchError as error:
        say(str(error))
        sys.exit(1)
    except KeyboardInterrupt:
        sys.exit(130)
