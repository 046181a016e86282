#!/usr/bin/env python3
"""End-to-end tests of the installed demo launcher.

Each test starts the demo community site on loopback with the news it needs,
runs the installed launcher under the X display of $DISPLAY with its news
cache in a temporary XDG cache folder, and registers a URL recorder as the
desktop's handler for steam:, https:, http:, mailto:, smb: and tel: addresses
(all that a hostile status page tries) in a throwaway XDG data
and config folder, so that the real xdg-open runs and the recorder writes
down what it received. The window is driven with xdotool and looked at
through screenshots. Every wait is bounded.

Usage: launcher_e2e.py DEMO_BUILD_DIR [unittest arguments]
"""

import json
import os
import pathlib
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import x11
from startup_notification import StartupMessages
from x11 import run

DEMO_DIR = pathlib.Path(sys.argv.pop(1)).resolve() if len(sys.argv) > 1 else None
LAUNCHER = DEMO_DIR / "install" / "games" / "tolvern-launcher" if DEMO_DIR else None
SITE_SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "demo-site" / "demo_site.py"
TREE_SCRIPT = pathlib.Path(__file__).resolve().parent / "accessibility_tree.py"
# The screen reader's side of AT-SPI: the system's Python with PyGObject.
SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
HTTPS_PORT, HTTP_PORT = 48443, 48080

PLAY_URL = "steam://connect/127.0.0.1:27015"
COMMUNITY_SITE_URL = f"https://127.0.0.1:{HTTPS_PORT}"
HOSTING_PROVIDER_URL = "https://gsp.example"

ORANGE, DARK_GREY, RED, PAGE = (255, 128, 0), (48, 48, 48), (255, 0, 0), (64, 64, 64)
STATUS_HEADER = (48, 48, 48)  # the demo status page's header band
# Window coordinates, in pixels, of spots on the controls that no text covers.
NEWS_TAB, HOME_TAB, STATUS_TAB = (230, 12), (4, 12), (118, 12)
CLICK_NEWS, CLICK_HOME, CLICK_STATUS = (280, 12), (56, 12), (168, 12)
CLICK_PLAY, CLICK_SITE = (356, 260), (356, 296)
PLAY_EDGE, SITE_EDGE = (290, 275), (300, 322)  # button colour, off their captions
CLICK_PROVIDER = (440, 369)  # Label8, on the status page
STATUS_PAGE_HEADER = (600, 50)  # in the web view, on the status page's header band
# Areas of the hostile status page (scripts/demo-site/hostile-status.html),
# whose top left corner is at (0, 24) in the window.
CLICK_HOSTILE_FOREIGN, CLICK_HOSTILE_HTTPS = (115, 184), (355, 184)
CLICK_HOSTILE_COLOUR, CLICK_HOSTILE_PLAIN_LINK = (590, 109), (590, 259)
HOSTILE_AREA = (60, 100)  # the left area's ground, off its caption
CLICK_NEWS_TEXT = (300, 200)
NEWS_TEXT_BELOW_FIRST_LINE = (8, 72, 700, 300)  # x, y, width, height
RETRY_BUTTON = (364, 224)  # "Réessayer" on the launcher's own status page
STATUS_TAB_TOP_EDGE = (168, 1)  # where the focus frame of "Status" runs
BANNER = (144, 40, 417, 113)  # Image1 in the window: x, y, width, height
NO_NEWS = "Les nouvelles n'ont pas pu être chargées."
# The browsers xdg-open falls back to for a web address with no handler.
FALLBACK_BROWSERS = ("x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla", "epiphany",
                     "konqueror", "chromium", "chromium-browser", "google-chrome")

WINDOW_WAIT_SECONDS = 60
# The launcher's promise: its window is up this long after its start at the
# latest, however the network behaves.
WINDOW_DEADLINE_SECONDS = 15
NEWS_BOUND = 8 << 20
# A bound on the time that catches a frozen window, not a speed target
# (bench/news_page_bench measures the real times).
FREEZE_SECONDS = 5
URL_SCHEMES = ("steam", "https", "http", "mailto", "smb", "tel")


def port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class DemoSite:
    """The demo site with a given feed; stopped when the block ends."""

    def __init__(self, workdir, feed=None, feed_status=200, hang=False, status_delay=0.0,
                 feed_drip=False, feed_size=None, feed_gzip=False, hostile_status=False):
        self.log = pathlib.Path(workdir) / "site-requests.log"
        self.args = ["python3", str(SITE_SCRIPT), "--state-dir", str(DEMO_DIR / "site"),
                     "--https-port", str(HTTPS_PORT), "--http-port", str(HTTP_PORT),
                     "--feed-status", str(feed_status), "--log", str(self.log)]
        if feed is not None:
            feed_file = pathlib.Path(workdir) / "feed.txt"
            feed_file.write_bytes(feed)
            self.args += ["--feed", str(feed_file)]
        if hang:
            self.args.append("--hang")
        if status_delay:
            self.args += ["--status-delay", str(status_delay)]
        if feed_drip:
            self.args.append("--feed-drip")
        if feed_size is not None:
            self.args += ["--feed-size", str(feed_size)]
        if feed_gzip:
            self.args.append("--feed-gzip")
        if hostile_status:
            self.args.append("--hostile-status")

    def __enter__(self):
        self.process = subprocess.Popen(self.args, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not (port_open(HTTPS_PORT) and port_open(HTTP_PORT)):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the demo site did not start")
            time.sleep(0.1)
        return self

    def requested(self, path, seconds=20, port=None):
        """Whether the site was asked for path (on port, if given) within the
        given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if path in self.requests(port):
                return True
            time.sleep(0.1)
        return False

    def requests(self, port=None):
        """The paths asked for so far (on port, if given)."""
        if not self.log.exists():
            return []
        lines = [line.split() for line in self.log.read_text().splitlines()]
        return [fields[1] for fields in lines
                if len(fields) > 1 and (port is None or fields[0] == str(port))]

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


class AccessibilityBus:
    """A D-Bus session of its own with the AT-SPI accessibility bus on it, as a
    desktop with a screen reader has; stopped, with all it started, when the
    block ends."""

    def __init__(self, runtime_dir):
        self.runtime_dir = pathlib.Path(runtime_dir)
        self.runtime_dir.mkdir(mode=0o700, exist_ok=True)

    @staticmethod
    def available():
        if not (shutil.which("dbus-daemon") and os.access(BUS_LAUNCHER, os.X_OK)):
            return False
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Atspi', '2.0')"],
                               capture_output=True)
        return probe.returncode == 0

    def __enter__(self):
        self.processes = []
        session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                   start_new_session=True)
        self.processes.append(session)
        self.address = session.stdout.readline().strip()
        if not self.address:
            self.__exit__()
            raise RuntimeError("the D-Bus session did not start")
        self.processes.append(subprocess.Popen(
            [BUS_LAUNCHER, "--launch-immediately"], env=self.environment(os.environ),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        return self

    def environment(self, base):
        env = dict(base)
        env.update(DBUS_SESSION_BUS_ADDRESS=self.address, XDG_RUNTIME_DIR=str(self.runtime_dir))
        return env

    def tree(self, application):
        """What a screen reader sees of the application: a list of objects."""
        out = subprocess.run([SYSTEM_PYTHON, str(TREE_SCRIPT), application, "20"],
                             env=self.environment(os.environ), capture_output=True, text=True,
                             timeout=60)
        if out.returncode != 0:
            raise AssertionError(out.stderr)
        return json.loads(out.stdout)

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            if process.stdout:
                process.stdout.close()


class Launcher:
    """The installed launcher, run with throwaway XDG folders."""

    def __init__(self, home, extra_environment=None, schemes=URL_SCHEMES, executable=None):
        self.home = pathlib.Path(home)
        self.executable = executable or LAUNCHER
        self.extra_environment = extra_environment or {}
        self.home.mkdir(mode=0o700)
        self.cache_home = self.home / "cache"
        self.received = self.home / "received.txt"
        self._register_url_recorder(schemes)

    def _register_url_recorder(self, schemes):
        """The recorder handles the given schemes, and nothing handles the others:
        the system's own data folders are replaced by an empty one."""
        data_apps = self.home / "data" / "applications"
        config = self.home / "config"
        data_apps.mkdir(parents=True)
        config.mkdir()
        (self.home / "system-data").mkdir()
        recorder = self.home / "record-url"
        recorder.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.received}"\n')
        recorder.chmod(0o755)
        mime_types = "".join(f"x-scheme-handler/{scheme};" for scheme in schemes)
        (data_apps / "e2e-url-recorder.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=URL recorder\nNoDisplay=true\n"
            f"Exec={recorder} %u\nMimeType={mime_types}\n")
        (config / "mimeapps.list").write_text(
            "[Default Applications]\n" + "".join(
                f"x-scheme-handler/{scheme}=e2e-url-recorder.desktop\n" for scheme in schemes))

    def environment(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                            "GNOME_DESKTOP_SESSION_ID", "BROWSER", "http_proxy",
                            "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy")}
        env.update(XDG_CACHE_HOME=str(self.cache_home),
                   XDG_DATA_HOME=str(self.home / "data"),
                   XDG_CONFIG_HOME=str(self.home / "config"),
                   XDG_DATA_DIRS=str(self.home / "system-data"),
                   XDG_RUNTIME_DIR=str(self.home))
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        env.update(self.extra_environment)
        # None in the extra environment takes a variable away.
        return {name: value for name, value in env.items() if value is not None}

    def start(self):
        self.stderr = open(self.home / "stderr.txt", "w")
        self.started = time.monotonic()
        self.process = subprocess.Popen([str(self.executable)], env=self.environment(),
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)
        try:
            self.window = self._wait_for_window()
            self.shown_after = time.monotonic() - self.started
            self._wait_until_painted()
        except BaseException:
            self.stop()
            raise
        return self

    def _wait_until_painted(self):
        deadline = time.monotonic() + 20
        while not close(self.colour_at(HOME_TAB), ORANGE):
            if time.monotonic() > deadline:
                raise AssertionError("the window was never painted")
            time.sleep(0.1)

    def _wait_for_window(self):
        deadline = time.monotonic() + WINDOW_WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the launcher ended with {self.process.returncode} "
                                     "before showing its window")
            ids = [w for w in x11.visible_windows(pid=self.process.pid) if x11.is_top_level(w)]
            if ids:
                return ids[0]
            time.sleep(0.1)
        raise AssertionError("no launcher window appeared")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stderr.close()

    def standard_error(self):
        return (self.home / "stderr.txt").read_text()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # What the user sees and does.
    def title(self):
        return x11.window_name(self.window)

    def wm_class(self):
        """The window's WM_CLASS as (instance, class)."""
        text = run("xprop", "-id", self.window, "WM_CLASS")  # WM_CLASS(STRING) = "a", "b"
        return tuple(part.strip().strip('"') for part in text.split("=", 1)[1].split(","))

    def icon_sizes(self, seconds=5):
        """The sizes of the icons the window offers the window manager, which
        it sets right after its first frame."""
        deadline = time.monotonic() + seconds
        while True:
            # "Icon (16 x 16):" for each; -len: all of the property, not its first 64 KiB.
            text = run("xprop", "-len", "100000000", "-id", self.window, "_NET_WM_ICON")
            sizes = sorted({(int(w), int(h))
                            for w, h in re.findall(r"Icon \((\d+) x (\d+)\)", text)})
            if sizes or time.monotonic() > deadline:
                return sizes
            time.sleep(0.1)

    def geometry(self):
        return x11.window_size(self.window)

    def click(self, spot):
        x11.click(self.window, spot)
        time.sleep(0.2)

    def keys(self, *keys):
        """Key presses, as the keyboard sends them to the window that has the
        input focus (given to it here, as a window manager would)."""
        x11.focus(self.window)
        for key in keys:
            x11.key(key, delay_ms=50)
            time.sleep(0.2)

    def other_windows(self, seconds=10):
        """The launcher's visible top-level windows besides its main one
        (message boxes). Native child windows carry the process's id too
        (Qt 6.8 marks them), and are no windows of their own to the player."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            others = [w for w in x11.visible_windows(pid=self.process.pid)
                      if w != self.window and x11.is_top_level(w)]
            if others:
                return others
            time.sleep(0.1)
        return []

    def clipboard(self):
        return x11.selection("clipboard")

    def message_text(self, box):
        """A message box's text, selected and copied as a user would."""
        x11.click(box, (150, 18))
        x11.key("ctrl+a", "ctrl+c")
        time.sleep(0.3)
        return self.clipboard()

    def news_text(self):
        """The news page's text, selected and copied as a user would."""
        self.click(CLICK_NEWS)
        self.click(CLICK_NEWS_TEXT)
        x11.key("ctrl+a", "ctrl+c")
        time.sleep(0.3)
        return self.clipboard().replace("\u2029", "\n")

    def wait_for_colour(self, spot, colour, seconds=30, present=True):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if close(self.colour_at(spot), colour) == present:
                return True
            time.sleep(0.2)
        return False

    def screenshot(self, name="shot.png"):
        shot = self.home / name
        return x11.screenshot(self.window, shot)

    def colour_at(self, spot, shot=None):
        return pixel_colour(shot or self.screenshot(), spot)

    def news_tab_colours(self, seconds):
        """The colours the News tab shows over a few seconds, sampled."""
        return colours_seen(lambda: self.colour_at(NEWS_TAB), seconds)

    def colours_until(self, spot, colour, seconds):
        """The colours a spot shows, sampled with the time since the first
        sample, until it shows COLOUR or SECONDS have passed."""
        seen = []
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            seen.append((time.monotonic() - start, self.colour_at(spot)))
            if close(seen[-1][1], colour):
                break
        return seen

    def brightest_news_text_below_first_line(self):
        x, y, w, h = NEWS_TEXT_BELOW_FIRST_LINE
        value = run("convert", str(self.screenshot()), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                    "-colorspace", "gray", "-format", "%[fx:maxima]", "info:")
        return float(value)

    def visible_windows(self):
        """The launcher's visible top-level windows (the web view's native
        window, embedded in the form, is not one)."""
        return [w for w in x11.visible_windows(pid=self.process.pid) if x11.is_top_level(w)]

    def close_window(self):
        """Asks the window to close as a window manager does (WM_DELETE_WINDOW)."""
        x11.send_delete_window(int(self.window))

    def stderr_lines(self):
        return (self.home / "stderr.txt").read_text(errors="replace").splitlines()

    def wait_for_stderr(self, text, count=1, seconds=20):
        """Whether at least count lines containing text were printed in time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if sum(text in line for line in self.stderr_lines()) >= count:
                return True
            time.sleep(0.1)
        return False

    def received_addresses(self, count, seconds=20):
        """The addresses the recorder received, once there are count of them
        or the time is up."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.received.exists():
                lines = self.received.read_text().splitlines()
                if len(lines) >= count:
                    return lines
            time.sleep(0.1)
        return self.received.read_text().splitlines() if self.received.exists() else []

    def cache_file(self):
        return self.cache_home / "kestrelfen_launcher" / "news.txt"


def pixel_colour(shot, spot):
    """The RGB colour of one pixel of a screenshot file."""
    text = run("convert", str(shot), "-crop", f"1x1+{spot[0]}+{spot[1]}", "-depth", "8",
               "txt:-")
    pixel_line = text.splitlines()[1]  # "0,0: (r,g,b)  #RRGGBB  srgb(...)"
    hex_colour = pixel_line[pixel_line.index("#") + 1:].split()[0]
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def colours_seen(colour, seconds):
    """The set of colours that colour() gave, sampled for a few seconds."""
    seen = set()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen.add(colour())
        time.sleep(0.1)
    return seen


def close(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def blinks(colours):
    return any(close(c, RED) for c in colours) and any(close(c, DARK_GREY) for c in colours)


def detail(shot, box, scale=1):
    """Fine detail in a part of a screenshot (the mean absolute Laplacian of its
    grey levels), after enlarging it scale times."""
    x, y, w, h = box
    raw = subprocess.run(["convert", str(shot), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-resize", f"{100 * scale}%", "-colorspace", "gray", "-depth", "8",
                          "gray:-"], check=True, capture_output=True, timeout=30).stdout
    w, h = w * scale, h * scale
    total = 0
    for row in range(1, h - 1):
        above, here, below = (raw[(row + d) * w:(row + d + 1) * w] for d in (-1, 0, 1))
        for col in range(1, w - 1):
            total += abs(4 * here[col] - here[col - 1] - here[col + 1] - above[col] - below[col])
    return total / (w * h)


NEWS = "Mise à jour 1.0.3 : cartes, corrections, stabilité.\r\nÉvénement samedi, 20 h.\r\nBon jeu !"


@unittest.skipUnless(LAUNCHER and LAUNCHER.exists(), "no installed demo launcher")
class LauncherEndToEnd(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="launcher-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def launcher(self, name="home", extra_environment=None):
        return Launcher(pathlib.Path(self.workdir) / name, extra_environment)

    def test_first_start_shows_news_and_blinks_until_news_is_opened(self):
        with DemoSite(self.workdir, NEWS.encode()) as site:
            launcher = self.launcher()
            with launcher:
                self.assertTrue(site.requested("/status.html"), "the status page is loaded")
                self.assertEqual(launcher.title(), "TOLVERN Sandbox Launcher v1.0.3")
                self.assertEqual(launcher.geometry(), (718, 380))
                self.assertTrue(close(launcher.colour_at(HOME_TAB), ORANGE))
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)))
                launcher.click(CLICK_NEWS)
                self.assertTrue(close(launcher.colour_at(NEWS_TAB), ORANGE))
                self.assertGreater(launcher.brightest_news_text_below_first_line(), 0.8,
                                   "the news' later lines are shown")
                colours = launcher.news_tab_colours(1.5)
                self.assertTrue(all(close(c, ORANGE) for c in colours), colours)
                launcher.click(CLICK_HOME)
                self.assertTrue(close(launcher.colour_at(NEWS_TAB), DARK_GREY))
            self.assertEqual(launcher.cache_file().read_bytes(), NEWS.encode() + b"\r\n")

    def test_window_matches_its_desktop_entry(self):
        """Docks group the window with the installed menu entry, whose
        StartupWMClass names the window's WM_CLASS; the window answers the
        startup notification the entry asks for (the desktop's busy cursor
        ends when it maps) and offers its icon at every size it is drawn at."""
        entry = DEMO_DIR / "install" / "share" / "applications" / "tolvern-launcher.desktop"
        keys = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)
        self.assertEqual(keys["StartupWMClass"], "tolvern-launcher")
        self.assertEqual(keys["StartupNotify"], "true")
        startup_id = "e2e-menu-launch-of-the-launcher_TIME0"
        launcher = self.launcher(extra_environment={"DESKTOP_STARTUP_ID": startup_id})
        with StartupMessages() as messages, DemoSite(self.workdir, NEWS.encode()), launcher:
            self.assertTrue(messages.wait_for(f"remove: ID={startup_id}", seconds=10),
                            f"startup notification messages: {messages.messages}")
            wm_class = launcher.wm_class()
            icon_sizes = launcher.icon_sizes()
        self.assertEqual(wm_class[0], keys["StartupWMClass"])
        self.assertEqual(icon_sizes, [(side, side) for side in (16, 24, 32, 48, 64, 128, 256)])

    def test_unchanged_news_does_not_blink_and_changed_news_does(self):
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = self.launcher()
            with launcher:
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)))
            with launcher:
                colours = launcher.news_tab_colours(2.5)
                self.assertTrue(all(close(c, DARK_GREY) for c in colours), colours)
        with DemoSite(self.workdir, (NEWS + "\r\nNouveau : tournoi, dimanche.").encode()):
            with launcher:
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)))

    def check_no_news_shows_the_kept_news(self, site):
        launcher = self.launcher()
        folder = launcher.cache_file().parent
        folder.mkdir(parents=True)
        old_text = "Anciennes nouvelles, d'hier.\r\nDeuxième ligne."
        old = (old_text + "\r\n").encode()
        launcher.cache_file().write_bytes(old)
        with site, launcher:
            colours = launcher.news_tab_colours(2.5)
            self.assertTrue(all(close(c, DARK_GREY) for c in colours), colours)
            self.assertEqual(launcher.news_text(), old_text.replace("\r\n", "\n"),
                             "the news kept by the last start is shown")
        self.assertEqual(launcher.cache_file().read_bytes(), old)
        return launcher

    class NoSite:
        def __enter__(self):
            return self

        def __exit__(self, *exc):
            pass

    def test_site_down_neither_blinks_nor_touches_the_cache(self):
        self.assertFalse(port_open(HTTP_PORT) or port_open(HTTPS_PORT), "demo ports are busy")
        self.check_no_news_shows_the_kept_news(self.NoSite())

    def test_feed_error_neither_blinks_nor_touches_the_cache(self):
        self.check_no_news_shows_the_kept_news(
            DemoSite(self.workdir, NEWS.encode(), feed_status=404))

    def test_site_down_without_kept_news_says_so_in_one_line(self):
        self.assertFalse(port_open(HTTP_PORT) or port_open(HTTPS_PORT), "demo ports are busy")
        launcher = self.launcher()
        with launcher:
            colours = launcher.news_tab_colours(2.0)
            self.assertTrue(all(close(c, DARK_GREY) for c in colours), colours)
            self.assertEqual(launcher.news_text(), NO_NEWS)
        self.assertFalse(launcher.cache_file().exists())

    def test_feed_over_the_bound_neither_blinks_nor_touches_the_cache(self):
        launcher = self.check_no_news_shows_the_kept_news(
            DemoSite(self.workdir, feed_size=NEWS_BOUND + 1))
        self.assertTrue(any("larger than" in line for line in launcher.stderr_lines()))

    def test_coded_feed_neither_blinks_nor_touches_the_cache(self):
        launcher = self.check_no_news_shows_the_kept_news(
            DemoSite(self.workdir, NEWS.encode(), feed_gzip=True))
        self.assertTrue(any("gzip" in line for line in launcher.stderr_lines()))

    def test_dripping_feed_window_comes_up_by_the_deadline(self):
        launcher = self.check_no_news_shows_the_kept_news(
            DemoSite(self.workdir, NEWS.encode() * 20, feed_drip=True))
        print(f"window shown {launcher.shown_after:.1f} s after start", file=sys.stderr)
        self.assertLess(launcher.shown_after, WINDOW_DEADLINE_SECONDS)
        self.assertTrue(any("timed out" in line for line in launcher.stderr_lines()))

    def test_one_line_feed_at_the_bound_opens_and_closes_without_freezing(self):
        with DemoSite(self.workdir, feed_size=NEWS_BOUND):
            launcher = self.launcher()
            with launcher:
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)))
                clicked = time.monotonic()
                launcher.click(CLICK_NEWS)
                while not close(launcher.colour_at(NEWS_TAB), ORANGE):
                    self.assertLess(time.monotonic() - clicked, FREEZE_SECONDS,
                                    "the News page did not open")
                self.assertGreater(launcher.brightest_news_text_below_first_line(), 0.8,
                                   "the line is shown over several rows")
                opened = time.monotonic() - clicked
                asked = time.monotonic()
                launcher.close_window()
                try:
                    status = launcher.process.wait(timeout=FREEZE_SECONDS)
                except subprocess.TimeoutExpired:
                    self.fail("the window did not close")
                closed = time.monotonic() - asked
                print(f"News shown {opened:.2f} s after the click (screenshots included), "
                      f"launcher ended {closed:.2f} s after being asked to close",
                      file=sys.stderr)
                self.assertEqual(status, 0)
        self.assertEqual(launcher.cache_file().read_bytes(), b"x" * NEWS_BOUND + b"\r\n")

    def test_hostile_status_page_reaches_the_desktop_only_on_click(self):
        with DemoSite(self.workdir, NEWS.encode(), hostile_status=True) as site:
            launcher = self.launcher()
            with launcher:
                # On load: windows, foreign schemes and a redirect to plain
                # HTTP, all without a click.
                self.assertTrue(site.requested("/to-plain-http"), "the page's script ran")
                self.assertTrue(launcher.wait_for_stderr("refused to leave HTTPS for"))
                launcher.click(CLICK_STATUS)
                self.assertTrue(launcher.wait_for_colour(STATUS_TAB, ORANGE, 10))
                # The page's own areas show before it is clicked: on a loaded
                # machine the first frame of the page takes its time.
                self.assertTrue(launcher.wait_for_colour(HOSTILE_AREA, DARK_GREY, 60),
                                "the hostile page shows")
                # Clicks: steam: and mailto:, then HTTPS and fifty more. For a
                # moment after the page is shown the engine drops clicks: the
                # first one is given again until the page has felt it.
                for _ in range(10):
                    launcher.click(CLICK_HOSTILE_FOREIGN)
                    if launcher.wait_for_stderr("not a web address: steam:", seconds=3):
                        break
                self.assertTrue(launcher.wait_for_stderr("not a web address: steam:"),
                                launcher.standard_error())
                launcher.click(CLICK_HOSTILE_HTTPS)
                self.assertEqual(launcher.received_addresses(1),
                                 [f"{COMMUNITY_SITE_URL}/clicked"])
                # A link to plain HTTP, clicked.
                launcher.click(CLICK_HOSTILE_PLAIN_LINK)
                self.assertTrue(launcher.wait_for_stderr("refused to leave HTTPS for", count=2))
                # The colour chooser never blocks the window.
                launcher.click(CLICK_HOSTILE_COLOUR)
                self.assertTrue(launcher.wait_for_stderr("declined a dialog"))
                self.assertEqual(launcher.visible_windows(), [launcher.window])
                launcher.click(CLICK_HOME)
                self.assertTrue(close(launcher.colour_at(HOME_TAB), ORANGE))
                # Whatever else was on its way has had time to arrive.
                time.sleep(2)
                self.assertEqual(launcher.received_addresses(1),
                                 [f"{COMMUNITY_SITE_URL}/clicked"])
                self.assertNotIn("/plain.html", site.requests(port=HTTP_PORT))
                self.assertIsNone(launcher.process.poll(), "the page never closes the launcher")

    def test_window_opens_when_the_cache_cannot_be_written(self):
        launcher = self.launcher()
        launcher.cache_home.parent.mkdir(parents=True, exist_ok=True)
        launcher.cache_home.write_text("a file where the cache folder should be\n")
        with DemoSite(self.workdir, NEWS.encode()), launcher:
            self.assertEqual(launcher.title(), "TOLVERN Sandbox Launcher v1.0.3")
        self.assertIn("News cache", (launcher.home / "stderr.txt").read_text())

    def test_window_opens_by_the_connect_limit_when_the_site_never_answers(self):
        """The site accepts the connection and never answers its TLS
        handshake: the connect limit (5 s), which covers the handshake, ends
        the wait, well before the deadline (the dripping feed's test and the
        startup's unit tests hold the deadline itself)."""
        with DemoSite(self.workdir, hang=True):
            launcher = self.launcher()
            with launcher:
                self.assertEqual(launcher.title(), "TOLVERN Sandbox Launcher v1.0.3")
                print(f"window shown {launcher.shown_after:.1f} s after start", file=sys.stderr)
                self.assertLess(launcher.shown_after, WINDOW_DEADLINE_SECONDS)
                colours = launcher.news_tab_colours(1.0)
                self.assertTrue(all(close(c, DARK_GREY) for c in colours), colours)
        self.assertTrue(any(line.startswith("News feed: timed out")
                            for line in launcher.stderr_lines()), launcher.stderr_lines())

    def test_status_opened_at_once_shows_the_frame_until_the_page_comes(self):
        # The engine starts after the window's first frame; the status page
        # answers 3 s after it is asked for, so the click comes long before.
        with DemoSite(self.workdir, NEWS.encode(), status_delay=3) as site:
            launcher = self.launcher()
            with launcher:
                launcher.click(CLICK_STATUS)
                # The click may wait for the engine's start to end.
                tab = launcher.colours_until(STATUS_TAB, ORANGE, 10)
                self.assertTrue(close(tab[-1][1], ORANGE), tab)
                seen = launcher.colours_until(STATUS_PAGE_HEADER, STATUS_HEADER, 30)
                self.assertTrue(site.requested("/status.html"), "the status page is asked for")
                self.assertTrue(close(seen[-1][1], STATUS_HEADER), f"the page came: {seen}")
                # Until then, the frame's own background, and nothing else:
                # no error page, no blank view.
                waiting = [colour for when, colour in seen if when < 2.0]
                self.assertTrue(waiting and all(close(c, PAGE) for c in waiting), seen)

    def test_play_hands_over_the_play_address_and_exits(self):
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = self.launcher()
            with launcher:
                launcher.click(CLICK_PLAY)
                self.assertEqual(launcher.process.wait(timeout=20), 0)
                self.assertEqual(launcher.received_addresses(1), [PLAY_URL])

    def test_site_and_provider_links_open_their_addresses(self):
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = self.launcher()
            with launcher:
                launcher.click(CLICK_SITE)
                launcher.click(CLICK_SITE)
                launcher.click(CLICK_STATUS)
                launcher.click(CLICK_PROVIDER)
                # Each click starts its own hand-over, and they may end in any
                # order: every address arrives, each as often as clicked.
                self.assertEqual(sorted(launcher.received_addresses(3)),
                                 sorted([COMMUNITY_SITE_URL, COMMUNITY_SITE_URL,
                                         HOSTING_PROVIDER_URL]))
                self.assertIsNone(launcher.process.poll(), "the window stays open")
                self.assertTrue(close(launcher.colour_at(STATUS_TAB), ORANGE))


    def test_play_without_steam_keeps_the_window_and_says_so(self):
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = Launcher(pathlib.Path(self.workdir) / "home", schemes=("https",))
            with launcher:
                launcher.click(CLICK_PLAY)
                boxes = launcher.other_windows()
                self.assertEqual(len(boxes), 1, "one message box")
                self.assertEqual(x11.window_name(boxes[0]),
                                 "TOLVERN Sandbox Launcher")
                text = launcher.message_text(boxes[0])
                self.assertIn("Le jeu n'a pas pu être lancé", text)
                self.assertIn("Steam doit être installé", text)
                run("xdotool", "mousemove", "--window", boxes[0], "5", "5")
                x11.key("Return")
                deadline = time.monotonic() + 10
                while launcher.other_windows(0.2) and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertEqual(launcher.other_windows(0.5), [], "the box closes")
                self.assertIsNone(launcher.process.poll(), "the window stays open")
                self.assertTrue(close(launcher.colour_at(HOME_TAB), ORANGE))
            self.assertEqual(launcher.received_addresses(1, seconds=2), [])

    def test_site_without_browser_names_the_address(self):
        if any(shutil.which(browser) for browser in FALLBACK_BROWSERS):
            self.skipTest("a web browser is installed where xdg-open falls back to it")
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = Launcher(pathlib.Path(self.workdir) / "home", schemes=("steam",))
            with launcher:
                launcher.click(CLICK_SITE)
                boxes = launcher.other_windows()
                self.assertEqual(len(boxes), 1, "one message box")
                self.assertIn(f"\n{COMMUNITY_SITE_URL}", launcher.message_text(boxes[0]))
                self.assertIsNone(launcher.process.poll())
            self.assertEqual(launcher.received_addresses(1, seconds=2), [])

    def test_status_page_unreachable_is_told_in_french_and_tried_again(self):
        self.assertFalse(port_open(HTTP_PORT) or port_open(HTTPS_PORT), "demo ports are busy")
        launcher = self.launcher()
        with launcher:
            launcher.click(CLICK_STATUS)
            self.assertTrue(launcher.wait_for_colour(RETRY_BUTTON, ORANGE),
                            "the launcher's own page with its orange \"Réessayer\"")
            self.assertTrue(close(launcher.colour_at((364, 80)), PAGE), "in the window's grey")
            with DemoSite(self.workdir, NEWS.encode()) as site:
                launcher.click(RETRY_BUTTON)
                self.assertTrue(site.requested("/status.html"), "tried again")
                self.assertTrue(launcher.wait_for_colour(RETRY_BUTTON, ORANGE, present=False),
                                "the status page took its place")
                self.assertEqual(launcher.received_addresses(1, seconds=2), [],
                                 "nothing went elsewhere")

    def test_standard_error_holds_only_the_launchers_own_messages(self):
        with DemoSite(self.workdir, NEWS.encode()) as site:
            quiet = self.launcher("quiet")
            with quiet:
                self.assertTrue(site.requested("/status.html"))
                quiet.click(CLICK_STATUS)
                time.sleep(2)
            self.assertEqual(quiet.standard_error(), "")

            debugging = self.launcher("debugging")
            debugging.extra_environment["LAUNCHER_DEBUG"] = "1"
            with debugging:
                self.assertTrue(site.requested("/status.html"))
                time.sleep(1)
            # The engine's own notes, which the quiet run filters: its start-up
            # report (Qt 6.4 logs it by default, Qt 6.8 no longer does) or its
            # note that the sandbox is off (these runs are root's).
            self.assertTrue(any(note in debugging.standard_error()
                                for note in ("qt.webenginecontext", "Sandboxing disabled")),
                            debugging.standard_error())

    def test_keyboard_alone_switches_pages_and_plays(self):
        with DemoSite(self.workdir, NEWS.encode()):
            launcher = self.launcher()
            with launcher:
                self.assertTrue(close(launcher.colour_at(STATUS_TAB_TOP_EDGE), DARK_GREY))
                # Each key's effect is awaited, within a bound: the web engine
                # starts right after the window's first frame and may hold the
                # window's thread for a moment on a busy machine.
                launcher.keys("Tab")
                self.assertTrue(launcher.wait_for_colour(STATUS_TAB_TOP_EDGE, (255, 255, 255), 10),
                                "the focus frame on \"Status\"")
                launcher.keys("Return")
                self.assertTrue(launcher.wait_for_colour(STATUS_TAB, ORANGE, 10))
                launcher.keys("Tab", "space")
                self.assertTrue(launcher.wait_for_colour(NEWS_TAB, ORANGE, 10))
                launcher.keys("shift+Tab", "shift+Tab", "Return")
                self.assertTrue(launcher.wait_for_colour(HOME_TAB, ORANGE, 10))
                launcher.keys("Tab", "Tab", "Tab", "Return")
                self.assertEqual(launcher.process.wait(timeout=20), 0)
                self.assertEqual(launcher.received_addresses(1), [PLAY_URL])

    def test_screen_reader_sees_tabs_buttons_and_link(self):
        if not AccessibilityBus.available():
            self.skipTest("no AT-SPI bus launcher, or no PyGObject with Atspi in the system's Python")

        def find(tree, role, name):
            found = [node for node in tree if node["role"] == role and node["name"] == name]
            self.assertEqual(len(found), 1, f"{role} {name!r} in {tree}")
            return found[0]

        with DemoSite(self.workdir, NEWS.encode()):
            launcher = self.launcher()
            with AccessibilityBus(pathlib.Path(self.workdir) / "bus") as bus:
                launcher.extra_environment.update(
                    DBUS_SESSION_BUS_ADDRESS=bus.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
                with launcher:
                    self.assertTrue(blinks(launcher.news_tab_colours(1.5)))
                    tree = bus.tree("TOLVERN Sandbox Launcher")
                    home = find(tree, "page tab", "Accueil")
                    news = find(tree, "page tab", "News")
                    status = find(tree, "page tab", "Status")
                    self.assertIn("selected", home["states"])
                    self.assertNotIn("selected", news["states"])
                    self.assertNotIn("selected", status["states"])
                    self.assertEqual(news["description"], "Nouvelles non lues")
                    for node in (home, news, status):
                        self.assertIn("focusable", node["states"])
                    for caption in ("Jouer", "Site"):
                        self.assertIn("focusable", find(tree, "push button", caption)["states"])
                    find(tree, "link", HOSTING_PROVIDER_URL)

                    launcher.click(CLICK_NEWS)
                    tree = bus.tree("TOLVERN Sandbox Launcher")
                    self.assertIn("selected", find(tree, "page tab", "News")["states"])
                    self.assertNotIn("selected", find(tree, "page tab", "Accueil")["states"])
                    self.assertEqual(find(tree, "page tab", "News")["description"], "")

    def test_twice_the_density_doubles_the_window_without_blur(self):
        with DemoSite(self.workdir, NEWS.encode()):
            ordinary = self.launcher("ordinary")
            with ordinary:
                ordinary_shot = ordinary.screenshot()
            dense = self.launcher("dense")
            dense.extra_environment["QT_SCALE_FACTOR"] = "2"
            with dense:
                self.assertEqual(dense.geometry(), (1436, 760))
                dense_shot = dense.screenshot()
                for spot, colour in ((HOME_TAB, ORANGE), ((600, 12), DARK_GREY),
                                     (PLAY_EDGE, ORANGE), (SITE_EDGE, ORANGE), ((4, 200), PAGE)):
                    doubled = (spot[0] * 2, spot[1] * 2)
                    self.assertTrue(close(dense.colour_at(doubled, dense_shot), colour), spot)
        x, y, w, h = BANNER
        sharp = detail(dense_shot, (2 * x, 2 * y, 2 * w, 2 * h))
        enlarged = detail(ordinary_shot, BANNER, scale=2)
        print(f"banner detail: {sharp:.2f} at twice the density, {enlarged:.2f} enlarged",
              file=sys.stderr)
        self.assertGreater(sharp, 1.3 * enlarged)


if __name__ == "__main__":
    unittest.main(verbosity=2)
