#!/usr/bin/env python3
"""End-to-end tests of the installed demo launcher when its web engine fails.

The status page's web engine may be missing or may die; the launcher may not.
Each test breaks the engine as a broken install or the system would (the web
view module missing, the engine's helper program missing or unable to start,
the launcher run as root, which the engine's sandbox refuses, the renderer
process killed), then checks what the player sees on the Status
page (the launcher's own French notice in its colours, or the page back) and
that the window still works. The engine runs as on a desktop: with the GPU
path, on Mesa's software OpenGL under the virtual display.

Usage: engine_failures_e2e.py DEMO_BUILD_DIR [unittest arguments]
"""

import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import launcher_e2e as e2e
from launcher_e2e import (CLICK_HOME, CLICK_SITE, CLICK_STATUS, COMMUNITY_SITE_URL, HOME_TAB,
                          NEWS, ORANGE, PAGE, STATUS_HEADER, STATUS_PAGE_HEADER, AccessibilityBus,
                          DemoSite, Launcher, close)

# Inside the status page's place in the window (0, 32, 718, 321): x, y, width, height.
STATUS_AREA = (8, 40, 702, 305)
WHITE = (255, 255, 255)
CANNOT_SHOW = "Le status du serveur ne peut pas être affiché."
RENDERING_STOPPED = "L'affichage du status s'est arrêté."
APPLICATION = "TOLVERN Sandbox Launcher"
MODULE = "lib/tolvern-launcher/modules/libtolvern-webview.so"
SECONDS = 60


def command_line(pid):
    try:
        return pathlib.Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")
    except OSError:
        return []


def descendants(pid):
    """The processes below pid, found through /proc's parent links."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry.name))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def renderers_of(launcher):
    """The launcher's renderer processes: without a sandbox, Chromium's zygote
    (the one for sandboxed processes, which renderers are) forks them, and
    they keep its command line."""
    zygotes = [pid for pid in children_of(launcher.process.pid)
               if b"--type=zygote" in command_line(pid)
               and b"--no-zygote-sandbox" not in command_line(pid)]
    return [pid for zygote in zygotes for pid in children_of(zygote)]


def children_of(pid):
    try:
        return [int(child) for child in
                pathlib.Path(f"/proc/{pid}/task/{pid}/children").read_text().split()]
    except OSError:
        return []


def wait_for(condition, seconds=SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    return None


def pixels(shot, box):
    """The RGB pixels of a part of a screenshot, row by row."""
    x, y, w, h = box
    raw = subprocess.run(["convert", str(shot), "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True,
                         timeout=30).stdout
    return [(i // 3 % w, i // 3 // w, tuple(raw[i:i + 3])) for i in range(0, len(raw), 3)]


class Notice:
    """What the Status page's place shows: the spots of text (white) and of
    the "Réessayer" button (orange), in window coordinates."""

    def __init__(self, launcher):
        x0, y0 = STATUS_AREA[:2]
        seen = pixels(launcher.screenshot("status.png"), STATUS_AREA)
        self.grey = sum(close(rgb, PAGE) for _, _, rgb in seen) / len(seen)
        # Where the status page has its header band: not the page.
        x, y = STATUS_PAGE_HEADER
        self.headerless = close(next(rgb for px, py, rgb in seen
                                     if (x0 + px, y0 + py) == (x, y)), PAGE)
        self.text = [(x0 + x, y0 + y) for x, y, rgb in seen if close(rgb, WHITE, 40)]
        # The button: the rows that are orange over a button's width.
        rows = {}
        for x, y, rgb in seen:
            if close(rgb, ORANGE):
                rows.setdefault(y, []).append(x)
        button_rows = {y: xs for y, xs in rows.items() if len(xs) >= 60}
        self.button = None
        if button_rows:
            ys = sorted(button_rows)
            xs = sorted(x for row in button_rows.values() for x in row)
            self.button = (x0 + xs[len(xs) // 2], y0 + ys[len(ys) // 2])

    def shown(self):
        """The window's grey with text on it: a notice, not an empty frame."""
        return self.headerless and self.grey > 0.8 and len(self.text) > 200


@unittest.skipUnless(e2e.LAUNCHER and e2e.LAUNCHER.exists(), "no installed demo launcher")
class EngineFailures(unittest.TestCase):
    def setUp(self):
        self.workdir = pathlib.Path(tempfile.mkdtemp(prefix="launcher-e2e-engine-"))
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def launcher(self, name="home", extra_environment=None, executable=None):
        return Launcher(self.workdir / name, extra_environment, executable=executable)

    def wait_for_notice(self, launcher, retry):
        # Twice alike: the screen may still hold part of the page the notice
        # replaced until it is repainted.
        last = []

        def noticed():
            notice = Notice(launcher)
            if not notice.shown() or bool(notice.button) != retry:
                return None
            settled = last and last[0].button == notice.button
            last[:] = [notice]
            return notice if settled else None
        notice = wait_for(noticed)
        self.assertIsNotNone(notice, "the launcher's own notice in the status page's place")
        return notice

    def check_window_still_works(self, launcher):
        self.assertIsNone(launcher.process.poll(), "the launcher still runs")
        launcher.click(CLICK_HOME)
        self.assertTrue(close(launcher.colour_at(HOME_TAB), ORANGE), "the tabs still switch")
        launcher.click(CLICK_SITE)
        self.assertEqual(launcher.received_addresses(1), [COMMUNITY_SITE_URL],
                         "\"Site\" still opens the site")

    def check_told(self, extra_environment=None, executable=None, title=CANNOT_SHOW,
                   retry=False, stderr=""):
        """Starts the launcher with a broken engine and checks that the Status
        page tells the player, in French, and that nothing else broke."""
        bus = None
        environment = dict(extra_environment or {})
        with DemoSite(self.workdir, NEWS.encode()) as site:
            if AccessibilityBus.available():
                bus = AccessibilityBus(self.workdir / "bus").__enter__()
                self.addCleanup(bus.__exit__)
                environment.update(DBUS_SESSION_BUS_ADDRESS=bus.address,
                                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            launcher = self.launcher(extra_environment=environment, executable=executable)
            with launcher:
                launcher.click(CLICK_STATUS)
                self.wait_for_notice(launcher, retry)
                if bus:
                    names = [node["name"] for node in bus.tree(APPLICATION)
                             if node["role"] == "label"]
                    self.assertIn(title, names)
                self.assertTrue(launcher.wait_for_stderr(stderr), launcher.standard_error())
                # Told once, the engine is not started over and over.
                ended = launcher.standard_error().count("renderer process ended")
                time.sleep(3)
                self.assertEqual(launcher.standard_error().count("renderer process ended"), ended)
                self.check_window_still_works(launcher)
            self.assertIn("/feed.txt", site.requests(), "the news still came")
        return launcher

    def test_module_missing_is_told_in_french(self):
        # A copy of the installed tree without the web view module.
        tree = self.workdir / "install"
        shutil.copytree(e2e.DEMO_DIR / "install", tree, symlinks=True)
        (tree / MODULE).unlink()
        self.check_told(executable=tree / e2e.LAUNCHER.relative_to(e2e.DEMO_DIR / "install"),
                        stderr="Web view: no web engine:")

    def test_helper_missing_is_told_in_french(self):
        # Where Qt WebEngine would end the process, the launcher looks first.
        self.check_told({"QTWEBENGINEPROCESS_PATH": str(self.workdir / "QtWebEngineProcess")},
                        stderr="Web view: the web engine's helper program is missing")

    def test_run_as_root_is_told_in_french(self):
        # The engine's sandbox refuses root, and the engine would end the
        # whole launcher at its start: the launcher looks first.
        if os.geteuid() != 0:
            self.skipTest("needs root: the engine's sandbox refuses only root")
        self.check_told({"QTWEBENGINE_DISABLE_SANDBOX": None},
                        stderr="Web view: the web engine's sandbox does not run as root")

    def test_helpers_that_cannot_start_are_told_in_french(self):
        # The renderers are started through a program that does not exist.
        prefix = f"--renderer-cmd-prefix={self.workdir / 'missing-prefix'}"
        self.check_told({"QTWEBENGINE_CHROMIUM_FLAGS": prefix}, title=RENDERING_STOPPED,
                        retry=True, stderr="renderer process ended")

    def test_killed_renderer_comes_back_then_is_told_in_french(self):
        with DemoSite(self.workdir, NEWS.encode()) as site:
            launcher = self.launcher()
            with launcher:
                launcher.click(CLICK_STATUS)
                self.assertTrue(launcher.wait_for_colour(STATUS_PAGE_HEADER, STATUS_HEADER),
                                "the status page")
                # The engine draws as on a desktop: its GPU thread (in the
                # launcher's process, as Qt WebEngine runs it on Linux) on
                # Mesa's OpenGL, and neither the GPU nor GPU compositing off.
                # Mesa's drivers are swrast_dri.so up to Mesa 24.1 (Debian 12),
                # one libgallium-*.so from 24.2 on (Debian 13).
                maps = pathlib.Path(f"/proc/{launcher.process.pid}/maps").read_text()
                self.assertTrue("swrast_dri" in maps or "/libgallium-" in maps,
                                "Mesa's OpenGL in the launcher")
                first = wait_for(lambda: renderers_of(launcher))
                self.assertEqual(len(first), 1, first)
                for pid in [launcher.process.pid] + descendants(launcher.process.pid):
                    for flag in command_line(pid):
                        self.assertFalse(flag.startswith(b"--disable-gpu"), command_line(pid))

                served = site.requests().count("/status.html")
                os.kill(first[0], signal.SIGKILL)
                # The page comes back by itself, from the site, in a new renderer.
                self.assertTrue(wait_for(lambda: site.requests().count("/status.html") > served),
                                "the status page asked for again")
                second = wait_for(lambda: [pid for pid in renderers_of(launcher)
                                           if pid != first[0]])
                self.assertTrue(second, "a new renderer")
                self.assertTrue(launcher.wait_for_colour(STATUS_PAGE_HEADER, STATUS_HEADER),
                                "the status page is back")

                # Killed again at once: the launcher's own notice, with "Réessayer".
                os.kill(second[0], signal.SIGKILL)
                notice = self.wait_for_notice(launcher, retry=True)
                self.assertTrue(launcher.wait_for_stderr("renderer process ended", count=2))
                served = site.requests().count("/status.html")
                launcher.click(notice.button)
                self.assertTrue(wait_for(lambda: site.requests().count("/status.html") > served),
                                "\"Réessayer\" asks for the page again")
                self.assertTrue(launcher.wait_for_colour(STATUS_PAGE_HEADER, STATUS_HEADER),
                                "the status page is back")
                self.check_window_still_works(launcher)


if __name__ == "__main__":
    unittest.main(verbosity=2)
