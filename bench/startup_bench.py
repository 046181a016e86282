#!/usr/bin/env python3
"""Startup benchmark: the launcher against a minimal Qt WebEngine program.

Both programs of one demo build are started in turn (alternating, after an
unmeasured warm-up of each) while the demo community site is up. For each
start it measures the time from just before the process is spawned to the
moment the X server maps its top-level window: the script listens for
MapNotify events on the root window (SubstructureNotifyMask) through Xlib,
so the time is taken when the event arrives, not by polling (the script
sleeps in select() on the X connection: well under a millisecond late). It
then waits until the program has requested the status page, lets it settle
(the page is drawn) and reads the peak memory of the program's process tree
from /proc before stopping it. Each start has its own empty XDG_CACHE_HOME.

It prints each program's median time to its window, the median of the
per-pair ratios launcher / minimal (target: at most 1.15), and the peak
memory: VmHWM of the main process (the "maximum resident set size" that
/usr/bin/time -v reports) and the sum of VmHWM over the process tree (the
main process and Qt WebEngine's helper processes; an upper bound, since
shared pages and peaks at different times are counted once per process).

It starts the demo site itself (scripts/demo-site/demo_site.py) on the given
ports, and a virtual display (Xvfb) when there is no DISPLAY or with --xvfb.
Nothing is asserted: it prints figures.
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
import statistics
import subprocess
import sys
import tempfile
import time

REPO_ROOT = pathlib.Path(__file__).resolve().parent.parent
DEMO_SITE = REPO_ROOT / "scripts" / "demo-site" / "demo_site.py"
TARGET_RATIO = 1.15
START_TIMEOUT_SECONDS = 30
STATUS_PAGE = "/status.html"
STATUS_PAGE_TIMEOUT_SECONDS = 10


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


# --- Environment: display, demo site -----------------------------------------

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
def demo_site(state_dir, https_port, http_port, log_path, options=()):
    """The demo site, with options of its own (faults) when given."""
    # Its error output goes to a file: a pipe nobody reads could fill and
    # stall the site in the middle of the runs.
    errors_path = log_path.with_name("site-errors.log")
    with open(errors_path, "w", encoding="utf-8") as errors_file:
        site = subprocess.Popen(
            [sys.executable, str(DEMO_SITE), "--state-dir", str(state_dir), "--https-port",
             str(https_port), "--http-port", str(http_port), "--log", str(log_path),
             *options],
            stdout=subprocess.PIPE, stderr=errors_file, text=True)
    try:
        ready, _, _ = select.select([site.stdout], [], [], START_TIMEOUT_SECONDS)
        line = site.stdout.readline() if ready else ""
        if not line.startswith("demo site:"):
            site.kill()
            site.wait()
            raise BenchError(f"the demo site did not start on ports {https_port}/{http_port} "
                             f"(in use?):\n{errors_path.read_text().strip()}")
        say(line.strip())
        yield
    finally:
        if site.poll() is None:
            site.terminate()
            site.wait()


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
    def __init__(self, seconds, main_kib, tree_kib, processes, page_loaded):
        self.seconds, self.main_kib, self.tree_kib = seconds, main_kib, tree_kib
        self.processes, self.page_loaded = processes, page_loaded


def wait_for_status_page(site_log, served_before, timeout):
    """Whether the site served the status page once more within TIMEOUT."""
    deadline = time.monotonic() + timeout
    while requests_served(site_log).get(STATUS_PAGE, 0) <= served_before:
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)
    return True


def measure(executable, watcher, environment, site_log, settle):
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
            # Peak memory covers the status page being fetched and drawn too.
            page_loaded = wait_for_status_page(site_log, status_served,
                                               STATUS_PAGE_TIMEOUT_SECONDS)
            time.sleep(settle)
            tree = descendants(process.pid)
            main_kib = peak_kib(process.pid)
            tree_kib = sum(peak_kib(pid) for pid in tree)
            return Sample(mapped_at - started_at, main_kib, tree_kib, len(tree), page_loaded)
        finally:
            stop(process, tree)


def requests_served(log_path):
    """Requests the demo site has served so far, by path."""
    counts = {}
    with contextlib.suppress(FileNotFoundError):
        for line in log_path.read_text().splitlines():
            path = line.split(" ")[1]
            counts[path] = counts.get(path, 0) + 1
    return counts


def report(names, samples, runs):
    def ms(seconds):
        return f"{seconds * 1000:8.1f}"

    print(f"\nTime from process start to window mapped (ms), {runs} runs each, alternating:")
    print(f"  {'program':<10} {'median':>8} {'min':>8} {'max':>8}")
    for name in names:
        times = [sample.seconds for sample in samples[name]]
        print(f"  {name:<10} {ms(statistics.median(times))} {ms(min(times))} {ms(max(times))}")
    ratios = [a.seconds / b.seconds for a, b in zip(*(samples[name] for name in names))]
    verdict = "within" if statistics.median(ratios) <= TARGET_RATIO else "ABOVE"
    print("  runs (launcher/minimal, ms): " + ", ".join(
        f"{a.seconds * 1000:.0f}/{b.seconds * 1000:.0f}"
        for a, b in zip(*(samples[name] for name in names))))
    print(f"Median ratio launcher / minimal: {statistics.median(ratios):.3f} "
          f"(min {min(ratios):.3f}, max {max(ratios):.3f}; target <= {TARGET_RATIO}: {verdict})")

    print("\nPeak memory (MiB, median over runs), read from /proc after the settle time:")
    print(f"  {'program':<10} {'main VmHWM':>11} {'tree sum VmHWM':>15} {'processes':>10}"
          f" {'status page fetched':>20}")
    for name in names:
        main = statistics.median(sample.main_kib for sample in samples[name]) / 1024
        tree = statistics.median(sample.tree_kib for sample in samples[name]) / 1024
        count = statistics.median(sample.processes for sample in samples[name])
        fetched = sum(sample.page_loaded for sample in samples[name])
        print(f"  {name:<10} {main:11.1f} {tree:15.1f} {count:10.0f}"
              f" {f'{fetched} of {runs} runs':>20}")
    print("  main VmHWM = maximum resident set size of the program's own process "
          "(as /usr/bin/time -v);\n  tree sum = VmHWM summed over it and its Qt WebEngine "
          "helper processes (an upper bound).\n  A start that never fetched the status page "
          f"(within {STATUS_PAGE_TIMEOUT_SECONDS} s of its window) has no page renderer to count.")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--launcher", required=True, type=pathlib.Path,
                        help="the demo-configured launcher executable")
    parser.add_argument("--minimal", required=True, type=pathlib.Path,
                        help="bench/minimal_webview of the same build")
    parser.add_argument("--state-dir", required=True, type=pathlib.Path,
                        help="the demo site's folder; its ca.pem is the build's LAUNCHER_CA_FILE")
    parser.add_argument("--https-port", type=int,
                        help="demo site HTTPS port (default: from the build's "
                        "LAUNCHER_COMMUNITY_HOST, else 48443)")
    parser.add_argument("--http-port", type=int,
                        help="demo site probe port (default: from the build's "
                        "LAUNCHER_PROBE_URL, else 48080)")
    parser.add_argument("--runs", type=int, default=10, help="measured runs of each program")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each program first")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds a program runs after it has requested the status page "
                        f"(or after {STATUS_PAGE_TIMEOUT_SECONDS} s without it), before its "
                        "memory is read and it is stopped")
    parser.add_argument("--xvfb", action="store_true",
                        help="use a new virtual display even when DISPLAY is set")
    return parser.parse_args()


def run(args, display, site_log):
    names = ("launcher", "minimal")
    executables = dict(zip(names, (args.launcher, args.minimal)))
    environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    if os.geteuid() == 0:
        # Qt WebEngine's sandbox refuses to start as root.
        environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"

    watcher = MapWatcher(display)
    samples = {name: [] for name in names}
    try:
        for index in range(args.warmup + args.runs):
            for name in names:
                sample = measure(executables[name], watcher, environment, site_log, args.settle)
                if index >= args.warmup:
                    samples[name].append(sample)
                say(f"{'warm-up' if index < args.warmup else f'run {index - args.warmup + 1}'}"
                    f" {name}: {sample.seconds * 1000:.1f} ms")
    finally:
        watcher.close()
    report(names, samples, args.runs)


def main():
    args = parse_arguments()
    for executable in (args.launcher, args.minimal):
        if not os.access(executable, os.X_OK):
            raise BenchError(f"{executable} is not an executable")
    settings = build_settings(args.launcher)
    https_port = args.https_port or port_of(settings.get("LAUNCHER_COMMUNITY_HOST"), 48443)
    http_port = args.http_port or port_of(settings.get("LAUNCHER_PROBE_URL"), 48080)
    ca_file = settings.get("LAUNCHER_CA_FILE")
    if ca_file and pathlib.Path(ca_file).resolve() != (args.state_dir / "ca.pem").resolve():
        say(f"warning: the build trusts {ca_file}, not {args.state_dir / 'ca.pem'}")

    with contextlib.ExitStack() as stack:
        log_path = pathlib.Path(stack.enter_context(
            tempfile.TemporaryDirectory(prefix="startup-bench-site-"))) / "requests.log"
        stack.enter_context(demo_site(args.state_dir, https_port, http_port, log_path))
        display = os.environ.get("DISPLAY")
        if args.xvfb or not display:
            display = stack.enter_context(virtual_display())
        print(f"Load average before: {os.getloadavg()[0]:.2f}")
        run(args, display, log_path)
        print(f"Load average after: {os.getloadavg()[0]:.2f} ({os.cpu_count()} CPUs; other "
              "work on the machine widens the spread)")

        # The figures only mean something if every start talked to the site.
        starts = args.warmup + args.runs
        served = requests_served(log_path)
        print(f"\nDemo site requests: /feed.txt {served.get('/feed.txt', 0)} "
              f"(launcher starts: {starts}), {STATUS_PAGE} {served.get(STATUS_PAGE, 0)} "
              f"(starts of both: {2 * starts})")
        if served.get("/feed.txt", 0) < starts:
            say("warning: some launcher starts did not fetch the news: check the ports and "
                "the CA")


if __name__ == "__main__":
    try:
        main()
    except BenchError as error:
        say(str(error))
        sys.exit(1)
    except KeyboardInterrupt:
        sys.exit(130)
