#!/usr/bin/env python3
"""End-to-end tests of the status page without a mouse: real key presses
(xdotool key, sent by the X server to the window that has the input focus)
on the installed demo launcher, and nothing else.

The status page is one of the test's own, served by the demo site: longer
than the view, with a link at its top that leads to another page of the
site and one at its bottom that opens a new window (which the view's
hand-over gate keeps from the desktop: it counts pointer clicks only).
Its script tells the site what it sees, by asking for addresses that the
site writes down: /seen/<n>/focus/<id> when an element of the page gets
the focus, /seen/<n>/scroll/<y> when it has scrolled to y (n counts them).
So the test knows what the page itself saw, not only what the window shows.

Usage: keyboard_status_page.py DEMO_BUILD_DIR [unittest arguments]
"""

import pathlib
import re
import time
import unittest

from launcher_e2e import (COMMUNITY_SITE_URL, AccessibilityBus, HOSTING_PROVIDER_URL, HTTP_PORT, HTTPS_PORT,
                          LAUNCHER, NEWS, NEWS_TAB, ORANGE, RETRY_BUTTON, STATUS_HEADER,
                          STATUS_PAGE_HEADER, STATUS_TAB, DemoSite, Launcher, close, port_open)

FORUM_URL = f"{COMMUNITY_SITE_URL}/forum"
WHITE = (255, 255, 255)
# On the focus frame's left edge, over the status page's left border; the
# view shows from y=32 to y=352 in the window.
VIEW_FRAME_EDGE = (1, 200)

LONG_STATUS_PAGE = """<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<title>TOLVERN Sandbox : joueurs</title>
<style>
  html, body { margin: 0; background: #404040; color: #ffffff; font-family: sans-serif; }
  header { background: #303030; padding: 14px 24px; font-size: 20px; }
  a { color: #ffff00; }
  td { padding: 8px 24px; height: 40px; }
</style>
</head>
<body>
<header>Joueurs en ligne &mdash; <a id="rules" href="/">Règlement</a></header>
<table>ROWS</table>
<p style="padding: 0 24px"><a id="forum" href="FORUM" target="_blank">Forum</a></p>
<script>
  // Numbered: the page asks for an image address once only.
  let told = 0;
  function seen(what) { new Image().src = "/seen/" + ++told + "/" + what; }
  document.addEventListener("focusin", event => seen("focus/" + (event.target.id || "none")));
  let settle = 0;
  window.addEventListener("scroll", () => {
    clearTimeout(settle);
    settle = setTimeout(() => seen("scroll/" + Math.round(window.scrollY)), 300);
  });
</script>
</body>
</html>
"""


# What the status view says when a link that opens the browser was not
# clicked.
CLICK_NEEDED_NOTE = ("Ce lien s'ouvre dans votre navigateur : cliquez dessus avec la "
                     "souris.")


def long_status_page():
    rows = "".join(f"<tr><td>Joueur {i}</td><td>{i * 7 % 60} min</td></tr>" for i in range(1, 41))
    return LONG_STATUS_PAGE.replace("ROWS", rows).replace("FORUM", FORUM_URL)


class SiteWithPage(DemoSite):
    """The demo site serving the given status page."""

    def __init__(self, workdir, page):
        super().__init__(workdir, NEWS.encode())
        status_file = pathlib.Path(workdir) / "status.html"
        status_file.write_text(page, encoding="utf-8")
        self.args += ["--status-page", str(status_file)]

    def seen(self):
        """What the page has told the site, in order: ('focus', id) and
        ('scroll', y)."""
        found = []
        for path in self.requests(port=HTTPS_PORT):
            match = re.fullmatch(r"/seen/\d+/(focus|scroll)/(.+)", path)
            if match:
                kind, value = match.groups()
                found.append((kind, int(value) if kind == "scroll" else value))
        return found

    def wait_until_seen(self, test, seconds=10):
        """The last thing the page told the site once test(kind, value)
        holds for it, else None."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            seen = self.seen()
            if seen and test(*seen[-1]):
                return seen[-1]
            time.sleep(0.1)
        return None


def focus_on(element):
    return lambda kind, value: kind == "focus" and value == element


def scrolled(condition):
    return lambda kind, value: kind == "scroll" and condition(value)


@unittest.skipUnless(LAUNCHER and LAUNCHER.exists(), "no installed demo launcher")
class KeyboardStatusPage(unittest.TestCase):
    def setUp(self):
        import shutil
        import tempfile
        self.workdir = tempfile.mkdtemp(prefix="launcher-e2e-keyboard-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def launcher(self):
        return Launcher(pathlib.Path(self.workdir) / "home")

    def open_status_page(self, launcher):
        """From the start (focus on "Accueil"): Tab to "Status", Enter."""
        launcher.keys("Tab", "Return")
        self.assertTrue(launcher.wait_for_colour(STATUS_TAB, ORANGE, seconds=10))

    def test_keyboard_scrolls_the_status_page_follows_its_links_and_leaves_it(self):
        with SiteWithPage(self.workdir, long_status_page()) as site:
            launcher = self.launcher()
            with launcher:
                self.assertTrue(site.requested("/status.html"))
                self.open_status_page(launcher)
                self.assertTrue(launcher.wait_for_colour(STATUS_PAGE_HEADER, STATUS_HEADER),
                                "the page shows")
                self.assertFalse(close(launcher.colour_at(VIEW_FRAME_EDGE), WHITE))

                # Status, News, then the page: its first link.
                launcher.keys("Tab", "Tab")
                self.assertTrue(site.wait_until_seen(focus_on("rules")), site.seen())
                self.assertTrue(launcher.wait_for_colour(VIEW_FRAME_EDGE, WHITE, seconds=5),
                                "the focus frame around the page")

                # The page scrolls, and sees it.
                for key, condition in (("Down", lambda y: y > 0),
                                       ("Next", lambda y: y > 200),
                                       ("End", lambda y: y > 1000),
                                       ("Home", lambda y: y == 0),
                                       ("space", lambda y: y > 200),
                                       ("Up", lambda y: y > 0)):
                    before = site.seen()[-1]
                    launcher.keys(key)
                    got = site.wait_until_seen(
                        lambda kind, value: (kind, value) != before and kind == "scroll"
                        and condition(value))
                    self.assertTrue(got, f"{key}: {site.seen()[-3:]}")

                # Through the page's links and out to the provider's link,
                # which Enter opens.
                launcher.keys("Tab")
                self.assertTrue(site.wait_until_seen(focus_on("forum")), site.seen())
                launcher.keys("Tab")
                self.assertTrue(launcher.wait_for_colour(VIEW_FRAME_EDGE, WHITE, seconds=5,
                                                         present=False), "no frame once out")
                launcher.keys("Return")
                self.assertEqual(launcher.received_addresses(1), [HOSTING_PROVIDER_URL])

                # Back into the page at its last link. Enter on it reaches
                # the view's hand-over gate, which counts pointer clicks only.
                launcher.keys("shift+Tab")
                self.assertTrue(site.wait_until_seen(focus_on("forum")), site.seen())
                launcher.keys("Return")
                self.assertTrue(launcher.wait_for_stderr(
                    "dropped a window that no click of the player's is left for: " + FORUM_URL))

                # Its first link, followed in the view.
                launcher.keys("shift+Tab")
                self.assertTrue(site.wait_until_seen(focus_on("rules")), site.seen())
                launcher.keys("Return")
                self.assertTrue(site.requested("/", port=HTTPS_PORT), "the link was followed")

                # Out backwards to "News", which Enter opens.
                launcher.keys("shift+Tab", "Return")
                self.assertTrue(launcher.wait_for_colour(NEWS_TAB, ORANGE, seconds=10))
                self.assertEqual(launcher.received_addresses(1), [HOSTING_PROVIDER_URL],
                                 "nothing from the page")

    def test_retry_on_the_launchers_own_page_from_the_keyboard(self):
        self.assertFalse(port_open(HTTP_PORT) or port_open(HTTPS_PORT), "demo ports are busy")
        launcher = self.launcher()
        with launcher:
            self.open_status_page(launcher)
            self.assertTrue(launcher.wait_for_colour(RETRY_BUTTON, ORANGE),
                            "the launcher's own page with its \"Réessayer\"")
            launcher.keys("Tab", "Tab")
            self.assertTrue(launcher.wait_for_colour(VIEW_FRAME_EDGE, WHITE, seconds=5))
            with DemoSite(self.workdir, NEWS.encode()) as site:
                launcher.keys("Return")
                self.assertTrue(site.requested("/status.html"), "tried again")
                self.assertTrue(launcher.wait_for_colour(RETRY_BUTTON, ORANGE, present=False),
                                "the status page took its place")
            self.assertEqual(launcher.received_addresses(1, seconds=2), [])

    def test_screen_reader_finds_the_status_pages_document(self):
        if not AccessibilityBus.available():
            self.skipTest("no AT-SPI bus launcher, or no PyGObject with Atspi in the system's Python")
        with SiteWithPage(self.workdir, long_status_page()) as site:
            launcher = self.launcher()
            with AccessibilityBus(pathlib.Path(self.workdir) / "bus") as bus:
                launcher.extra_environment.update(
                    DBUS_SESSION_BUS_ADDRESS=bus.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
                with launcher:
                    self.assertTrue(site.requested("/status.html"))
                    self.open_status_page(launcher)
                    self.assertTrue(launcher.wait_for_colour(STATUS_PAGE_HEADER, STATUS_HEADER))
                    # Into the page: its first link has the focus.
                    launcher.keys("Tab", "Tab")
                    # The engine fills the page's part in once a screen reader
                    # has asked for it.
                    deadline = time.monotonic() + 20
                    while True:
                        tree = bus.tree("TOLVERN Sandbox Launcher")
                        documents = [node["name"] for node in tree
                                     if node["role"] == "document web"]
                        links = {node["name"]: node["states"] for node in tree
                                 if node["role"] == "link"}
                        if documents and documents[0] or time.monotonic() > deadline:
                            break
                        time.sleep(0.5)
                    self.assertEqual(documents, ["TOLVERN Sandbox : joueurs"], tree)
                    self.assertLessEqual({"Règlement", "Forum", HOSTING_PROVIDER_URL}, set(links))
                    self.assertIn("focused", links["Règlement"])

                    # "Forum" opens a window. Its link offers screen readers
                    # no action but the focus, so a screen reader follows it
                    # with Enter: that hands nothing to the desktop, and the
                    # note that asks for a click is there to be read.
                    launcher.keys("Tab")
                    self.assertTrue(site.wait_until_seen(focus_on("forum")), site.seen())
                    launcher.keys("Return")
                    self.assertTrue(launcher.wait_for_stderr(
                        "dropped a window that no click of the player's is left for: "
                        + FORUM_URL))
                    deadline = time.monotonic() + 10
                    while CLICK_NEEDED_NOTE not in [node["name"] for node in tree]:
                        self.assertLess(time.monotonic(), deadline, tree)
                        time.sleep(0.5)
                        tree = bus.tree("TOLVERN Sandbox Launcher")
                    self.assertEqual(launcher.received_addresses(1, seconds=2), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
