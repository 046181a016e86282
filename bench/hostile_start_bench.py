#!/usr/bin/env python3
"""The launcher's start against a hostile community site.

For each kind of site it starts the demo site with that fault
(scripts/demo-site/demo_site.py), then the launcher of a demo build, each
start with an empty XDG_CACHE_HOME, and measures:
  - the time from the spawn of the process to the X server mapping its
    window (a MapNotify, as bench/startup_bench.py takes it); the launcher
    promises at most 15 s whatever the site does;
  - the peak memory of the launcher's own process (VmHWM) once its window
    is up and it has asked for the status page, against the normal start's:
    a feed of 256 MiB may cost at most 64 MiB more.

Kinds: normal (the sample news), drip (the feed at 2 bytes a second),
feed-256MiB (a feed of one line of 256 MiB, refused at 8 MiB), line-8MiB
(one line of exactly 8 MiB: news), hang (the HTTPS port accepts and never
answers). It starts a virtual display (Xvfb) when there is no DISPLAY or
with --xvfb. Nothing is asserted: it prints figures.

    bench/hostile_start_bench.py --launcher build-demo/launcher/tolvern-launcher \\
        --state-dir build-demo/site [--runs 3] [--kinds normal,drip,...]
"""

import argparse
import contextlib
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import startup_bench as common  # noqa: E402  (the shared X, process and site helpers)

WINDOW_PROMISE_SECONDS = 15
EXTRA_MEMORY_BOUND_MIB = 64
KINDS = {
    "normal": [],
    "drip": ["--feed-drip"],
    "feed-256MiB": ["--feed-size", str(256 << 20)],
    "line-8MiB": ["--feed-size", str(8 << 20)],
    "hang": ["--hang"],
}


def say(message):
    print(f"hostile_start_bench: {message}", file=sys.stderr, flush=True)


def measure(executable, watcher, environment, site_log):
    with tempfile.TemporaryDirectory(prefix="hostile-bench-") as cache_home:
        env = dict(environment, XDG_CACHE_HOME=cache_home)
        watcher.discard_pending()
        served = common.requests_served(site_log).get(common.STATUS_PAGE, 0)
        started_at = time.monotonic()
        process = subprocess.Popen([str(executable)], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        tree = [process.pid]
        try:
            mapped_at = watcher.wait_for_map(process.pid, process, 60)
            common.wait_for_status_page(site_log, served, common.STATUS_PAGE_TIMEOUT_SECONDS)
            time.sleep(1.0)
            tree = common.descendants(process.pid)
            return mapped_at - started_at, common.peak_kib(process.pid) / 1024
        finally:
            common.stop(process, tree)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--launcher", required=True, type=pathlib.Path)
    parser.add_argument("--state-dir", required=True, type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--kinds", default=",".join(KINDS),
                        help=f"comma-separated, of: {', '.join(KINDS)}")
    parser.add_argument("--xvfb", action="store_true")
    args = parser.parse_args()
    kinds = [kind for kind in args.kinds.split(",") if kind]
    unknown = [kind for kind in kinds if kind not in KINDS]
    if unknown:
        raise common.BenchError(f"unknown kinds: {', '.join(unknown)}")
    settings = common.build_settings(args.launcher)
    https_port = common.port_of(settings.get("LAUNCHER_COMMUNITY_HOST"), 48443)
    http_port = common.port_of(settings.get("LAUNCHER_PROBE_URL"), 48080)

    results = {}
    with contextlib.ExitStack() as stack:
        display = os.environ.get("DISPLAY")
        if args.xvfb or not display:
            display = stack.enter_context(common.virtual_display())
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if os.geteuid() == 0:
            environment["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        watcher = common.MapWatcher(display)
        stack.callback(watcher.close)
        for kind in kinds:
            with tempfile.TemporaryDirectory(prefix="hostile-bench-site-") as folder:
                log = pathlib.Path(folder) / "requests.log"
                with common.demo_site(args.state_dir, https_port, http_port, log, KINDS[kind]):
                    samples = []
                    for run in range(args.runs):
                        samples.append(measure(args.launcher, watcher, environment, log))
                        say(f"{kind} run {run + 1}: window {samples[-1][0]:.2f} s, "
                                   f"peak {samples[-1][1]:.1f} MiB")
                    results[kind] = samples

    print(f"\nLauncher starts, {args.runs} runs each (medians):")
    print(f"  {'site':<12} {'window (s)':>11} {'max (s)':>8} {'peak MiB':>9} {'vs normal':>10}")
    normal = (statistics.median(peak for _, peak in results["normal"])
              if "normal" in results else None)
    for kind, samples in results.items():
        times = [seconds for seconds, _ in samples]
        peak = statistics.median(peak for _, peak in samples)
        extra = f"{peak - normal:+10.1f}" if normal is not None else f"{'':>10}"
        print(f"  {kind:<12} {statistics.median(times):11.2f} {max(times):8.2f} {peak:9.1f} "
              f"{extra}")
    print(f"Window: at most {WINDOW_PROMISE_SECONDS} s after the start whatever the site does. "
          f"Memory: VmHWM of the launcher's process;\na 256 MiB feed may add at most "
          f"{EXTRA_MEMORY_BOUND_MIB} MiB to the normal start's.")


if __name__ == "__main__":
    try:
        main()
    except common.BenchError as error:
        say(str(error))
        sys.exit(1)
    except KeyboardInterrupt:
        sys.exit(130)
