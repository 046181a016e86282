#!/usr/bin/env python3
"""End-to-end: the News tab blinks at the pace the player sees, red and dark
grey by turns, each for half a second.

The tab's colour is read straight from the X server (one pixel through
libX11, a few milliseconds a read), so each change of colour is timed to
within a few milliseconds, where a screenshot would take a tenth of a second.

Usage: blink_period_e2e.py DEMO_BUILD_DIR [unittest arguments]
"""

import statistics
import sys
import time
import unittest

import launcher_e2e as e2e  # takes DEMO_BUILD_DIR from the arguments
from x11 import PixelReader

# Each phase of the blink, as the README promises it.
PHASE_SECONDS = 0.5
# The machine's noise (a busy 2-core machine, the X server's own delays):
# the median of the phases measured may miss the promise by this much.
TOLERANCE_SECONDS = 0.1
WATCH_SECONDS = 4.0


def colour_changes(reader, spot, seconds):
    """The times at which the spot turned red or dark grey, sampled as fast as
    the X server answers, for SECONDS."""
    changes = []
    last = None
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        colour = reader.colour_at(spot)
        now = time.monotonic()
        phase = ("red" if e2e.close(colour, e2e.RED)
                 else "grey" if e2e.close(colour, e2e.DARK_GREY) else None)
        if phase and phase != last:
            if last is not None:
                changes.append(now)
            last = phase
        time.sleep(0.002)
    return changes


@unittest.skipUnless(e2e.LAUNCHER and e2e.LAUNCHER.exists(), "no installed demo launcher")
class BlinkPeriod(unittest.TestCase):
    def setUp(self):
        self.workdir = e2e.tempfile.mkdtemp(prefix="launcher-e2e-")
        self.addCleanup(e2e.shutil.rmtree, self.workdir, ignore_errors=True)

    def test_news_tab_changes_colour_every_half_second(self):
        with e2e.DemoSite(self.workdir, e2e.NEWS.encode()):
            launcher = e2e.Launcher(e2e.pathlib.Path(self.workdir) / "home")
            with launcher:
                reader = PixelReader(launcher.window)
                try:
                    changes = colour_changes(reader, e2e.NEWS_TAB, WATCH_SECONDS)
                finally:
                    reader.close()
        phases = [later - earlier for earlier, later in zip(changes, changes[1:])]
        print("blink phases: " + ", ".join(f"{phase * 1000:.0f} ms" for phase in phases),
              file=sys.stderr)
        self.assertGreaterEqual(len(phases), 2, "the News tab blinks")
        self.assertAlmostEqual(statistics.median(phases), PHASE_SECONDS,
                               delta=TOLERANCE_SECONDS)


if __name__ == "__main__":
    unittest.main(verbosity=2)
