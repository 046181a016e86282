#!/usr/bin/env python3
"""End-to-end tests of the game server's line on the home page and of the
player list on the launcher's own status page, against the demo game server
(scripts/demo-site/demo_game_server.py) on the demo's loopback query port.

The line is read as a screen reader reads it (AT-SPI, on a D-Bus session of
the test's own); the status page's text is selected with the mouse as a user
would, and read from the primary selection.

Usage: server_line_e2e.py DEMO_BUILD_DIR [unittest arguments]
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from launcher_e2e import (CLICK_STATUS, HOME_TAB, LAUNCHER, NEWS, ORANGE, PAGE, RETRY_BUTTON,
                          AccessibilityBus, DemoSite, Launcher, close, port_open, run, HTTP_PORT,
                          HTTPS_PORT)
import x11

GAME_SERVER_SCRIPT = (pathlib.Path(__file__).resolve().parents[2] / "scripts" / "demo-site"
                      / "demo_game_server.py")
QUERY_PORT = 48027  # the demo build's LAUNCHER_GAME_QUERY_PORT (scripts/lib/demo.sh)
DEMO_LINE = "En ligne · 3/32 joueurs · ile_centrale"
UNAVAILABLE = "État du serveur indisponible"
# The line ends with the round trip of the last request: " · 3 ms".
ROUND_TRIP = re.compile(r" · \d+ ms$")
DEMO_PLAYERS = ("Maëlle", "Tor", "Ravn")
# A2S_PLAYER as the demo game server logs it (hexadecimal).
PLAYER_REQUEST_HEX = "ffffffff55"
APPLICATION = "TOLVERN Sandbox Launcher"
# The band between the banner and "Jouer", in window pixels: x, y, width, height.
LINE_BAND = (8, 186, 702, 20)
# The launcher's promise for a silent server, and room for reading the tree.
UNAVAILABLE_SECONDS = 2
TREE_READ_SLACK_SECONDS = 3


class DemoGameServer:
    """The demo game server; stopped when the block ends. Its log holds one
    line per request received."""

    def __init__(self, workdir, silent=False):
        workdir = pathlib.Path(workdir)
        self.log = workdir / "game-server-requests.log"
        self.ready = workdir / "game-server.ready"
        self.args = ["python3", str(GAME_SERVER_SCRIPT), "--port", str(QUERY_PORT),
                     "--log", str(self.log), "--ready-file", str(self.ready)]
        if silent:
            self.args.append("--silent")

    def __enter__(self):
        self.process = subprocess.Popen(self.args, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not self.ready.exists():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the demo game server did not start")
            time.sleep(0.05)
        return self

    def requests(self):
        return self.log.read_text().splitlines() if self.log.exists() else []

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


def without_round_trip(name):
    return ROUND_TRIP.sub("", name)


@unittest.skipUnless(LAUNCHER and LAUNCHER.exists(), "no installed demo launcher")
class ServerLineEndToEnd(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="server-line-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def launcher(self, name="home"):
        return Launcher(pathlib.Path(self.workdir) / name)

    def read_line(self, bus, until=None, seconds=15):
        """The line's text as a screen reader reads it (the labels' names on
        the home page that speak of the server), once it is until, if given."""
        deadline = time.monotonic() + seconds
        while True:
            names = [node["name"] for node in bus.tree(APPLICATION)
                     if node["role"] == "label" and
                     (node["name"].startswith("En ligne") or node["name"] == UNAVAILABLE)]
            if ((until is None and names) or until in map(without_round_trip, names) or
                    time.monotonic() > deadline):
                return names
            time.sleep(0.2)

    @staticmethod
    def select_lower_part_of_the_page(launcher):
        """The text a user selects by dragging the mouse across the lower part
        of the status view, as the desktop's primary selection holds it."""
        start_x, start_y = 40, 262
        run("xdotool", "mousemove", "--window", launcher.window, str(start_x), str(start_y),
            "mousedown", "1")
        for step in range(1, 11):  # a drag the page follows, not a jump
            run("xdotool", "mousemove", "--window", launcher.window, str(start_x + 66 * step),
                str(start_y + 8 * step))
            time.sleep(0.05)
        run("xdotool", "mouseup", "1")
        time.sleep(0.3)
        return x11.selection("primary")

    def with_screen_reader(self, launcher, bus):
        launcher.extra_environment.update(DBUS_SESSION_BUS_ADDRESS=bus.address,
                                          QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def test_home_page_line_shows_the_demo_servers_answer(self):
        if not AccessibilityBus.available():
            self.skipTest("no AT-SPI bus launcher, or no PyGObject with Atspi")
        with DemoSite(self.workdir, NEWS.encode()), DemoGameServer(self.workdir) as game:
            launcher = self.launcher()
            with AccessibilityBus(pathlib.Path(self.workdir) / "bus") as bus:
                self.with_screen_reader(launcher, bus)
                with launcher:
                    names = self.read_line(bus, DEMO_LINE)
                    self.assertEqual(list(map(without_round_trip, names)), [DEMO_LINE])
                    self.assertRegex(names[0], ROUND_TRIP)
                    # Drawn in the band, in the page's white on its grey.
                    x, y, w, h = LINE_BAND
                    shot = launcher.screenshot()
                    brightest = run("convert", str(shot), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                                    "-colorspace", "gray", "-format", "%[fx:maxima]", "info:")
                    self.assertGreater(float(brightest), 0.8, "the line's text is drawn")
                    self.assertTrue(close(launcher.colour_at((4, y + 2), shot), PAGE))
                    self.assertTrue(close(launcher.colour_at(HOME_TAB, shot), ORANGE))
            # The first poll: the facts, then again with the server's
            # challenge (a request the launcher had no answer to within a
            # second, on a busy machine, once more). No player list is on
            # screen, so no A2S_PLAYER.
            requests = game.requests()
            self.assertGreaterEqual(len(requests), 2, requests)
            self.assertFalse([r for r in requests if r.startswith(PLAYER_REQUEST_HEX)], requests)

    def test_offline_status_page_lists_the_players(self):
        self.assertFalse(port_open(HTTP_PORT) or port_open(HTTPS_PORT), "demo ports are busy")
        with DemoGameServer(self.workdir):
            launcher = self.launcher()
            with launcher:
                launcher.click(CLICK_STATUS)
                self.assertTrue(launcher.wait_for_colour(RETRY_BUTTON, ORANGE),
                                "the launcher's own page")
                # The list comes with the next poll, at most 36 s after the
                # one before.
                text = ""
                deadline = time.monotonic() + 50
                while time.monotonic() < deadline:
                    text = self.select_lower_part_of_the_page(launcher)
                    if all(name in text for name in DEMO_PLAYERS):
                        break
                self.assertIn(DEMO_LINE, text)
                for name in DEMO_PLAYERS:
                    self.assertIn(name, text)
                self.assertIn("1 h 02 min", text)  # Maëlle's time on the server
                # The message and its button stay where they were.
                self.assertTrue(close(launcher.colour_at(RETRY_BUTTON), ORANGE))

    def test_silent_server_is_unavailable_within_two_seconds(self):
        if not AccessibilityBus.available():
            self.skipTest("no AT-SPI bus launcher, or no PyGObject with Atspi")
        with DemoSite(self.workdir, NEWS.encode()), DemoGameServer(self.workdir,
                                                                 silent=True) as game:
            launcher = self.launcher()
            with AccessibilityBus(pathlib.Path(self.workdir) / "bus") as bus:
                self.with_screen_reader(launcher, bus)
                with launcher:
                    self.assertEqual(self.read_line(bus, UNAVAILABLE), [UNAVAILABLE])
                    seen_after = time.monotonic() - launcher.started
                    print(f"window {launcher.shown_after:.2f} s, \"{UNAVAILABLE}\" read "
                          f"{seen_after:.2f} s after the start", file=sys.stderr)
                    self.assertLess(seen_after, launcher.shown_after + UNAVAILABLE_SECONDS +
                                    TREE_READ_SLACK_SECONDS)
            self.assertEqual(len(game.requests()), 2,
                             "a silent server is asked once, and once more a second later")


if __name__ == "__main__":
    unittest.main(verbosity=2)
