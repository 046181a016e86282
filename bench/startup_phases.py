#!/usr/bin/env python3
"""Startup profile by phase: where the launcher's time to its first frame
goes, against the bare window's.

The launcher (and, where the phase exists, bench/bare_window) is started with
LAUNCHER_STARTUP_PROFILE=1, which makes it write one line on standard error
at each point of its start ("startup-profile: NAME SECONDS", SECONDS read
from the monotonic clock, the clock of this script's time.monotonic()). The
programs run in turn (alternating, after an unmeasured warm-up of each) with
the demo community site up on the build's ports, each with an empty
XDG_CACHE_HOME, as in bench/startup_bench.py, whose display, site and
MapNotify listener this script uses.

The phase boundaries, exactly:
- spawn: time.monotonic() just before subprocess.Popen (so the first phase
  also holds Python's fork and exec, a millisecond or so);
- main: the first statement of main() (the dynamic loader, the libraries'
  relocations and their static constructors come before it);
- application: the application object has been made (Qt's platform plugin
  loaded, the X connection open; the launcher's French locale and font
  substitutes set);
- form: the window object has been made (the launcher's Form1: the .ui set
  up with its fonts, the banner and the icons decoded, the game server's
  line made; the bare window: a QWidget of 718x380);
- news in (launcher only): the network thread's probe and news download
  ended; the phase "waiting for the news" is how long after "form" that
  was (zero when the network was done first), since the window is shown only
  with the news;
- mapped: the X server mapped the window (a MapNotify on the root window, as
  bench/startup_bench.py measures it); the phase before it holds the rest of
  the startup sequence (the news cache read, the text put into the page) and
  show(): the native window made, polished, laid out and mapped;
- shown: show() has returned; printed apart, as show() maps the window
  itself, so that the MapNotify often comes before it returns;
- painted: the window's first paint has been drawn and handed to the X
  server (a call queued behind the first Paint event of the window runs).

With --baseline OLD_LAUNCHER, an older launcher executable (a copy kept in
the same folder, so that it finds the same web engine module and proxy
program) is alternated with the launcher in the same run, for a figure
before and after a change; --variant NAME=PATH adds others the same way. Each phase is printed as the median over the
runs (the medians of the phases need not add up to the median total, which
is printed apart). Nothing is asserted.
"""

import argparse
import contextlib
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import startup_bench as bench  # noqa: E402  (beside this script)

MARK = re.compile(r"^startup-profile: (\S+) (\d+\.\d+)$", re.MULTILINE)
PAINT_TIMEOUT_SECONDS = 10
PHASES = [
    # (label, function of the marks relative to the spawn, launcher only)
    ("spawn -> main (loader, libraries)", lambda m: m["main"], False),
    ("main -> application object", lambda m: m["application"] - m["main"], False),
    ("application -> form built", lambda m: m["form"] - m["application"], False),
    ("form -> news in (waiting for the network)",
     lambda m: max(m["network"], m["form"]) - m["form"], True),
    ("-> MapNotify (load's end, window made, shown)",
     lambda m: m["mapped"] - max(m.get("network", 0), m["form"]), False),
    ("MapNotify -> first frame flushed", lambda m: m["painted"] - m["mapped"], False),
]
TOTALS = [
    ("total: spawn -> MapNotify", lambda m: m["mapped"], False),
    ("total: spawn -> first frame", lambda m: m["painted"], False),
    ("spawn -> show() returned", lambda m: m["shown"], False),
    ("network thread: main -> news in", lambda m: m["network"] - m["main"], True),
]


def say(message):
    print(f"startup_phases: {message}", file=sys.stderr, flush=True)


def read_marks(path):
    with contextlib.suppress(FileNotFoundError):
        return {name: float(seconds) for name, seconds in MARK.findall(path.read_text())}
    return {}


def profile_once(executable, watcher, environment):
    """The marks of one start, relative to its spawn, in seconds."""
    with tempfile.TemporaryDirectory(prefix="startup-phases-") as folder:
        folder = pathlib.Path(folder)
        env = dict(environment, XDG_CACHE_HOME=str(folder / "cache"),
                   LAUNCHER_STARTUP_PROFILE="1")
        errors = folder / "stderr"
        watcher.discard_pending()
        with open(errors, "w", encoding="utf-8") as errors_file:
            spawned_at = time.monotonic()
            process = subprocess.Popen([str(executable)], env=env,
                                       stdout=subprocess.DEVNULL, stderr=errors_file)
        tree = [process.pid]
        try:
            mapped_at = watcher.wait_for_map(process.pid, process,
                                             bench.START_TIMEOUT_SECONDS)
            deadline = time.monotonic() + PAINT_TIMEOUT_SECONDS
            while "painted" not in read_marks(errors):
                if time.monotonic() >= deadline or process.poll() is not None:
                    raise bench.BenchError(f"{executable} marked no first frame")
                time.sleep(0.01)
            tree = bench.descendants(process.pid)
        finally:
            bench.stop(process, tree)
        marks = {name: at - spawned_at for name, at in read_marks(errors).items()}
        marks["mapped"] = mapped_at - spawned_at
        return marks


def median_of(samples, function):
    values = []
    for marks in samples:
        with contextlib.suppress(KeyError):
            values.append(function(marks))
    return statistics.median(values) if values else None


def report(samples, names):
    width = max(len(label) for label, _, _ in PHASES + TOTALS)
    header = "".join(f"{name:>12}" for name in names)
    print(f"\n  {'phase (median ms)':<{width}}{header}")
    for rows in (PHASES, TOTALS):
        for label, function, launcher_only in rows:
            cells = []
            for name in names:
                value = None
                if not (launcher_only and name == "bare"):
                    value = median_of(samples[name], function)
                cells.append(f"{value * 1000:12.1f}" if value is not None else f"{'-':>12}")
            print(f"  {label:<{width}}{''.join(cells)}")
        print()
    for name in names:
        if name == "bare":
            continue
        ratios = [a["mapped"] / b["mapped"] for a, b in zip(samples[name], samples["bare"])]
        print(f"  {name} / bare, spawn -> MapNotify: median of the per-round ratios "
              f"{statistics.median(ratios):.3f} (min {min(ratios):.3f}, max {max(ratios):.3f})")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--launcher", required=True, type=pathlib.Path,
                        help="the demo-configured launcher executable")
    parser.add_argument("--baseline", type=pathlib.Path,
                        help="an older launcher executable beside it, alternated with it")
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=PATH",
                        help="another launcher executable beside it, alternated with it "
                        "under NAME (repeatable)")
    parser.add_argument("--bare", required=True, type=pathlib.Path,
                        help="bench/bare_window of the same build")
    parser.add_argument("--state-dir", required=True, type=pathlib.Path,
                        help="the demo site's folder; its ca.pem is the build's LAUNCHER_CA_FILE")
    parser.add_argument("--runs", type=int, default=10, help="measured runs of each program")
    parser.add_argument("--warmup", type=int, default=1,
                        help="unmeasured runs of each program first")
    parser.add_argument("--xvfb", action="store_true",
                        help="use a new virtual display even when DISPLAY is set")
    return parser.parse_args()


def main():
    args = parse_arguments()
    programs = {"launcher": args.launcher}
    if args.baseline:
        programs = {"before": args.baseline, "after": args.launcher}
    for variant in args.variant:
        name, _, path = variant.partition("=")
        programs[name] = pathlib.Path(path)
    programs["bare"] = args.bare
    for executable in programs.values():
        if not os.access(executable, os.X_OK):
            raise bench.BenchError(f"{executable} is not an executable")
    settings = bench.build_settings(args.launcher)
    https_port = bench.port_of(settings.get("LAUNCHER_COMMUNITY_HOST"), 48443)
    http_port = bench.port_of(settings.get("LAUNCHER_PROBE_URL"), 48080)

    with contextlib.ExitStack() as stack:
        log_dir = pathlib.Path(stack.enter_context(
            tempfile.TemporaryDirectory(prefix="startup-phases-site-")))
        stack.enter_context(bench.demo_site(args.state_dir, https_port, http_port,
                                            log_dir / "requests.log"))
        display = os.environ.get("DISPLAY")
        if args.xvfb or not display:
            display = stack.enter_context(bench.virtual_display())
        environment = bench.x_environment(display)
        watcher = bench.MapWatcher(display)
        stack.callback(watcher.close)
        print(f"Load average before: {os.getloadavg()[0]:.2f}")
        samples = {name: [] for name in programs}
        for index in range(args.warmup + args.runs):
            for name, executable in programs.items():
                marks = profile_once(executable, watcher, environment)
                if index >= args.warmup:
                    samples[name].append(marks)
                say(f"{'warm-up' if index < args.warmup else f'run {index - args.warmup + 1}'}"
                    f" {name}: mapped {marks['mapped'] * 1000:.1f} ms")
        print(f"\nStartup phases, {args.runs} runs each, alternating:")
        report(samples, list(programs))
        print(f"\nLoad average after: {os.getloadavg()[0]:.2f} ({os.cpu_count()} CPUs)")


if __name__ == "__main__":
    try:
        main()
    except bench.BenchError as error:
        say(str(error))
        sys.exit(1)
    except KeyboardInterrupt:
        sys.exit(130)
