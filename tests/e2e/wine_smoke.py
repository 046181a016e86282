#!/usr/bin/env python3
"""Smoke test of the Windows launcher's installer under Wine (scripts/windows-cross.sh).

Installs the installer, cross-built against Qt and libcurl with Schannel,
silently into a fresh Wine prefix on the X display of $DISPLAY, then runs the
launcher that its Start menu entry points at against the demo community
site, whose certificate authority the build trusts:
  0. the installer puts the launcher in the user's own programs folder, adds
     the Start menu entry and registers its uninstaller for the current user
     with the launcher's name, version, publisher and icon; with a signing
     authority given, osslsigncode accepts the installer's, the launcher's
     and the uninstaller's signatures;
  1. the window comes up with its caption and version, the news is fetched
     over HTTPS and kept under the user's local application data folder, and
     the News tab blinks on this first start;
  2. with the demo game server answering on the build's query port, the
     home page's line is drawn, and the Status page (this build has no web
     engine) shows its notice with the server's line, then the player list
     below it once the next poll has asked for it, as server_line_e2e.py
     checks the line and the list on Linux;
  3. with no handler for steam: addresses, "Jouer" keeps the window open and
     shows the French warning; while the launcher runs, a silent install
     (exit code 2) or uninstall stops and leaves it as it is;
  4. with a recording program registered in Wine's registry as the steam:
     URL protocol's handler, a changed feed makes the News tab blink again,
     and "Jouer" hands steam://connect/... to it and the launcher closes;
  5. the registered quiet uninstall removes the program folder, the Start
     menu entry and the uninstall key, and leaves the news cache.

Usage: wine_smoke.py DEMO_DIR INSTALLER [SIGNING_AUTHORITY]
DEMO_DIR/site holds the demo site's certificate authority (ca.pem), the one
the launcher was built to trust; SIGNING_AUTHORITY is the PEM file of the
authority that issued the signing certificate. Every wait is bounded.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

INSTALLER = pathlib.Path(sys.argv.pop(2)).resolve()
SIGNING_AUTHORITY = (pathlib.Path(sys.argv.pop(2)).resolve()
                     if len(sys.argv) > 2 and not sys.argv[2].startswith("-") else None)

from engine_failures_e2e import STATUS_AREA, WHITE, Notice, pixels  # noqa: E402
from launcher_e2e import (CLICK_HOME, CLICK_NEWS, CLICK_PLAY, CLICK_STATUS, HOME_TAB,  # noqa: E402
                          NEWS_TAB, ORANGE, PLAY_URL, DemoSite, blinks, close, colours_seen,
                          pixel_colour, run)
from server_line_e2e import LINE_BAND, DemoGameServer  # noqa: E402
import x11  # noqa: E402

TITLE = "TOLVERN Sandbox Launcher"
VERSION = "1.0.3"
CAPTION = f"{TITLE} v{VERSION}"
PUBLISHER = "The TOLVERN Sandbox community"
UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + TITLE
CLIENT_SIZE = (718, 380)
NEWS = "Bienvenue sur TOLVERN Sandbox !\r\nServeur ouvert ce soir à 21 h."
CHANGED_NEWS = NEWS + "\r\nNouveau : tournoi, dimanche."
WINE_SECONDS = 120  # Wine's first start in a new prefix is slow
# The player list's column headers in the Status notice (its th colour).
LIST_HEADER = (255, 192, 128)
DEMO_PLAYER_COUNT = 3
# The list comes with the next poll, at most 36 s after the last one, and
# the poll's own 2 s; room for Wine.
PLAYER_LIST_SECONDS = 60
A2S_PLAYER = "ffffffff55"  # how the demo game server logs a player request


class Wine:
    """A Wine prefix of its own, with the launcher's files beside it."""

    def __init__(self, home):
        self.home = pathlib.Path(home)
        # Wine makes the prefix, not the folders above it.
        self.home.mkdir(parents=True, exist_ok=True)
        self.prefix = self.home / "prefix"
        self.received = self.home / "received.txt"
        self.env = dict(os.environ, WINEPREFIX=str(self.prefix), WINEDEBUG="-all",
                        # No offer to install Mono or Gecko in a new prefix.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy"):
            self.env.pop(name, None)
        subprocess.run(["wineboot", "--init"], env=self.env, check=True, timeout=WINE_SECONDS,
                       capture_output=True)

    def run(self, *args):
        return subprocess.run(["wine", *args], env=self.env, check=True, capture_output=True,
                               text=True, timeout=WINE_SECONDS).stdout

    def register_url_recorder(self, scheme):
        """A program that appends the address it is given to a file, as the
        URL protocol handler of the scheme (HKEY_CLASSES_ROOT\\SCHEME)."""
        target = subprocess.run(["winepath", "-w", str(self.received)], env=self.env, check=True,
                                capture_output=True, text=True).stdout.strip()
        self.run("reg", "add", f"HKCR\\{scheme}", "/v", "URL Protocol", "/d", "", "/f")
        self.run("reg", "add", f"HKCR\\{scheme}\\shell\\open\\command", "/ve", "/d",
                 f"C:\\windows\\system32\\cmd.exe /c echo %1>>{target}", "/f")

    def reg_values(self, key):
        """The values of a registry key as {name: text}, or None when the key
        does not exist."""
        done = subprocess.run(["wine", "reg", "query", key], env=self.env, capture_output=True,
                              text=True, timeout=WINE_SECONDS)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.splitlines():
            match = re.match(r"^\s+(\S.*?)\s+(REG_\w+)\s+(.*)$", line)
            if match:
                values[match.group(1)] = match.group(3).strip()
        return values

    def unix_path(self, windows_path):
        """The path under the prefix, with the drive's link (dosdevices/c:)
        resolved."""
        return pathlib.Path(subprocess.run(["winepath", "-u", windows_path], env=self.env,
                                           check=True, capture_output=True, text=True,
                                           timeout=WINE_SECONDS).stdout.strip()).resolve()

    def user_folder(self):
        users = [p.resolve() for p in (self.prefix / "drive_c" / "users").iterdir()
                 if p.name != "Public" and (p / "AppData").is_dir()]
        assert len(users) == 1, f"one user folder in the prefix, not {users}"
        return users[0]

    def cache_files(self):
        """News cache files under any user's local application data folder."""
        return list((self.prefix / "drive_c" / "users").glob(
            "*/AppData/Local/kestrelfen_launcher/news.txt"))

    def received_addresses(self, count, seconds=20):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.received.exists():
                lines = [line.strip() for line in self.received.read_text().splitlines()]
                if len(lines) >= count:
                    return lines
            time.sleep(0.2)
        return self.received.read_text().split() if self.received.exists() else []


class WineLauncher:
    """launcher.exe under Wine, looked at and clicked through X."""

    def __init__(self, wine, executable):
        self.wine = wine
        self.executable = executable

    def __enter__(self):
        self.stderr = open(self.wine.home / "stderr.txt", "a")
        # Started from a folder on Wine's Z: drive, which maps the whole file
        # system, so the build's certificate file path resolves as it is.
        self.process = subprocess.Popen(["wine", str(self.executable)], env=self.wine.env,
                                        cwd=self.wine.home, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr)
        self.window = self.wait_for_window(CAPTION)
        self.origin = self.client_origin()
        deadline = time.monotonic() + 30
        while not close(self.colour_at(HOME_TAB), ORANGE):
            if time.monotonic() > deadline:
                raise AssertionError("the window was never painted")
            time.sleep(0.2)
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            subprocess.run(["wineserver", "-k"], env=self.wine.env, timeout=30)
            self.process.wait(timeout=30)
        self.stderr.close()

    def windows_named(self, name):
        return x11.visible_windows(name=name)

    def wait_for_window(self, name, seconds=WINE_SECONDS, besides=()):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = [w for w in self.windows_named(name) if w not in besides]
            if found:
                return found[0]
            if self.process.poll() is not None:
                raise AssertionError(f"the launcher ended with {self.process.returncode}")
            time.sleep(0.2)
        raise AssertionError(f"no window named {name!r} appeared")

    def client_origin(self):
        """Where the window's client area starts in its X window: Wine draws
        the frame itself when no window manager does."""
        width, height = x11.window_size(self.window)
        border = (width - CLIENT_SIZE[0]) // 2
        return border, height - CLIENT_SIZE[1] - border

    def spot(self, spot):
        return spot[0] + self.origin[0], spot[1] + self.origin[1]

    def colour_at(self, spot):
        shot = x11.screenshot(self.window, self.wine.home / "shot.png")
        return pixel_colour(shot, self.spot(spot))

    def news_tab_colours(self, seconds):
        return colours_seen(lambda: self.colour_at(NEWS_TAB), seconds)

    def click(self, spot):
        x11.click(self.window, self.spot(spot))
        time.sleep(0.3)

    def screenshot(self, name="shot.png"):
        """The client area as the screen shows it, in the window coordinates
        the Linux tests use."""
        shot = x11.screenshot(self.window, self.wine.home / name)
        run("convert", str(shot), "-crop",
            f"{CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}+{self.origin[0]}+{self.origin[1]}", "+repage",
            str(shot))
        return shot

    def line_drawn(self, seconds=20):
        """Whether the game server's line shows its text between the banner
        and "Jouer" within the given time."""
        x, y, w, h = LINE_BAND
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            brightest = run("convert", str(self.screenshot()), "-crop", f"{w}x{h}+{x}+{y}",
                            "+repage", "-colorspace", "gray", "-format", "%[fx:maxima]", "info:")
            if float(brightest) > 0.8:
                return True
            time.sleep(0.5)
        return False

    def wait_for_notice(self, seconds=30):
        """Whether the Status page shows the launcher's own notice in time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if Notice(self).shown():
                return True
            time.sleep(0.5)
        return False

    def player_rows(self):
        """The lines of text below the player list's column headers in the
        Status notice: none while no list shows there."""
        seen = pixels(self.screenshot("status.png"), STATUS_AREA)
        header = [y for _, y, rgb in seen if close(rgb, LIST_HEADER)]
        if len(header) < 20:
            return 0
        rows = sorted({y for _, y, rgb in seen if y > max(header) and close(rgb, WHITE, 40)})
        # A line's rows, accents and descenders included, are at most 3
        # apart; lines are further apart.
        return sum(1 for above, y in zip([None] + rows, rows) if above is None or y - above > 3)

    def wait_for_player_rows(self, count, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.player_rows() >= count:
                return True
            time.sleep(0.5)
        return False


def shortcut_target(path):
    """The local path a Windows shortcut (.lnk) points at: the LinkInfo's
    local base path, Unicode where the shortcut carries it."""
    data = pathlib.Path(path).read_bytes()
    assert int.from_bytes(data[0:4], "little") == 0x4C, "a shell link header"
    flags = int.from_bytes(data[20:24], "little")
    offset = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + int.from_bytes(data[offset:offset + 2], "little")
    assert flags & 0x2, "the shortcut carries a LinkInfo"  # HasLinkInfo
    info = data[offset:]
    header_size = int.from_bytes(info[4:8], "little")
    assert int.from_bytes(info[8:12], "little") & 0x1, "a local base path"
    if header_size >= 0x24:
        start = int.from_bytes(info[28:32], "little")
        end = start
        while info[end:end + 2] != b"\0\0":
            end += 2
        return info[start:end].decode("utf-16-le")
    start = int.from_bytes(info[16:20], "little")
    return info[start:info.index(b"\0", start)].decode("mbcs" if os.name == "nt" else "latin-1")


def uninstaller_copy_ended(seconds=60, quiet=2.0):
    """Whether the copy of itself that an NSIS uninstaller runs from the
    temporary folder (~nsu*.tmp) has ended, within the bound: the uninstaller
    that was started returns once it has created the copy's process. Ended
    means no such process for `quiet` seconds in a row, so that a copy still
    starting, whose process does not show its Windows command line yet, is
    not taken for one that ended."""
    def running():
        found = False
        for cmdline in pathlib.Path("/proc").glob("[0-9]*/cmdline"):
            try:
                found = found or b"~nsu" in cmdline.read_bytes()
            except OSError:
                pass
        return found

    deadline = time.monotonic() + seconds
    quiet_since = time.monotonic()
    while time.monotonic() < deadline:
        if running():
            quiet_since = time.monotonic()
        elif time.monotonic() - quiet_since >= quiet:
            return True
        time.sleep(0.05)
    return False


def report(line):
    print(f"wine smoke: {line}", flush=True)


class WineSmoke(unittest.TestCase):
    def setUp(self):
        self.workdir = pathlib.Path(tempfile.mkdtemp(prefix="launcher-wine-"))
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def test_windows_launcher_under_wine(self):
        wine = Wine(self.workdir / "home")
        report(f"Wine prefix made ({run('wine', '--version').strip()})")

        program, launcher_exe, shortcut, values = self.install(wine)

        with DemoSite(self.workdir, NEWS.encode("cp1252")) as site, \
                DemoGameServer(self.workdir) as game:
            with WineLauncher(wine, launcher_exe) as launcher:
                report(f"window {launcher.window}: \"{CAPTION}\"")
                self.assertTrue(site.requested("/feed.txt"), "the news is asked for")
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)), "the News tab blinks")
                report("news fetched over HTTPS (Schannel, demo authority); News tab blinks")
                cache = self.wait_for_cache(wine)
                # The feed came in Windows-1252; the cache keeps the text in UTF-8.
                self.assertEqual(cache.read_bytes(), NEWS.encode("utf-8") + b"\r\n")
                report(f"news kept in {cache.relative_to(wine.prefix)}")

                # The game server's line on the home page.
                self.assertTrue(launcher.line_drawn(), "the game server's line is drawn")
                # The Status page's notice, and below it the player list once
                # the next poll has asked for it: a row for each player.
                launcher.click(CLICK_STATUS)
                self.assertTrue(launcher.wait_for_notice(), "the Status page shows its notice")
                self.assertTrue(launcher.wait_for_player_rows(DEMO_PLAYER_COUNT,
                                                              PLAYER_LIST_SECONDS),
                                "the player list shows below the notice")
                self.assertEqual(launcher.player_rows(), DEMO_PLAYER_COUNT)
                self.assertTrue(any(r.startswith(A2S_PLAYER) for r in game.requests()),
                                "the player list was asked for")
                report("server line drawn; Status notice with the demo server's "
                       f"{DEMO_PLAYER_COUNT} players")

                # No steam: handler in a new prefix: the French warning.
                launcher.click(CLICK_HOME)
                launcher.click(CLICK_PLAY)
                box = launcher.wait_for_window("TOLVERN Sandbox Launcher", seconds=20)
                x11.focus(box)
                x11.key("ctrl+c")
                time.sleep(0.5)
                text = x11.selection("clipboard")
                self.assertIn("Le jeu n'a pas pu être lancé", text)
                self.assertIn("Steam doit être installé", text)
                report("\"Jouer\" without a steam: handler: " + " ".join(text.split()))
                x11.key("Return")
                self.assertIsNone(launcher.process.poll(), "the window stays open")
                self.refused_while_running(wine, program, values)
            self.assertEqual(wine.received_addresses(1, seconds=1), [])

        wine.register_url_recorder("steam")
        with DemoSite(self.workdir, CHANGED_NEWS.encode("cp1252")) as site:
            with WineLauncher(wine, launcher_exe) as launcher:
                self.assertTrue(site.requested("/feed.txt"))
                self.assertTrue(blinks(launcher.news_tab_colours(2.5)),
                                "the News tab blinks on changed news")
                report("changed news: News tab blinks")
                launcher.click(CLICK_NEWS)
                self.assertTrue(close(launcher.colour_at(NEWS_TAB), ORANGE))
                # "Jouer" is on the home page.
                launcher.click(CLICK_HOME)
                launcher.click(CLICK_PLAY)
                self.assertEqual(launcher.process.wait(timeout=60), 0, "the launcher closes")
                self.assertEqual(wine.received_addresses(1), [PLAY_URL])
                report(f"\"Jouer\" handed {PLAY_URL} to the registered handler; launcher closed")

        self.uninstall(wine, program, shortcut, values)

    def install(self, wine):
        """Installs silently, checks what the installer registered and
        returns the program folder, the launcher the Start menu entry points
        at, the entry and the uninstall key's values."""
        subprocess.run(["wine", str(INSTALLER), "/S"], env=wine.env, check=True,
                       capture_output=True, timeout=WINE_SECONDS)
        values = wine.reg_values(UNINSTALL_KEY)
        self.assertIsNotNone(values, "the uninstaller is registered for the current user")
        self.assertEqual(values.get("DisplayName"), TITLE)
        self.assertEqual(values.get("DisplayVersion"), VERSION)
        self.assertEqual(values.get("Publisher"), PUBLISHER)
        program = wine.unix_path(values["InstallLocation"])
        user = wine.user_folder()
        # The per-user programs folder: no administrator rights needed.
        self.assertEqual(program, user / "AppData" / "Local" / "Programs" / TITLE)
        self.assertEqual(wine.unix_path(values["DisplayIcon"].rsplit(",", 1)[0]),
                         program / "bin" / "launcher.exe")
        shortcut = (user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu"
                    / "Programs" / f"{TITLE}.lnk")
        self.assertTrue(shortcut.is_file(), "the Start menu entry")
        target = shortcut_target(shortcut)
        launcher_exe = wine.unix_path(target)
        self.assertEqual(launcher_exe, program / "bin" / "launcher.exe")
        self.assertTrue(launcher_exe.is_file())
        report(f"installed silently into {program.relative_to(wine.prefix)}; Start menu entry "
               f"-> {target}; uninstall key: {values['DisplayName']} "
               f"{values['DisplayVersion']}, {values['Publisher']}")
        if SIGNING_AUTHORITY:
            for signed in (INSTALLER, launcher_exe, program / "Uninstall.exe"):
                verdict = subprocess.run(["osslsigncode", "verify", "-CAfile",
                                          str(SIGNING_AUTHORITY), "-in", str(signed)],
                                         capture_output=True, text=True, timeout=60)
                self.assertEqual(verdict.returncode, 0, f"{signed.name}: {verdict.stdout}")
                report(f"osslsigncode verify {signed.name}: "
                       + " / ".join(line for line in verdict.stdout.splitlines()
                                    if "verification" in line or line == "Succeeded"))
        return program, launcher_exe, shortcut, values

    def refused_while_running(self, wine, program, values):
        """With the launcher running, a silent install over it stops with
        exit code 2, a silent uninstall stops too, and both leave it as it
        is."""
        launcher_exe = program / "bin" / "launcher.exe"
        before = launcher_exe.read_bytes()
        install = subprocess.run(["wine", str(INSTALLER), "/S"], env=wine.env,
                                 capture_output=True, timeout=WINE_SECONDS)
        self.run_quiet_uninstall(wine, values)
        self.assertEqual(install.returncode, 2)
        self.assertEqual(launcher_exe.read_bytes(), before)
        self.assertTrue((program / "Uninstall.exe").is_file())
        self.assertIsNotNone(wine.reg_values(UNINSTALL_KEY))
        report("while the launcher runs, a silent install (exit code 2) and a silent "
               "uninstall stop and leave it as it is")

    def run_quiet_uninstall(self, wine, values):
        """Runs the uninstall key's QuietUninstallString and waits for the
        uninstaller's copy to end."""
        quiet = values["QuietUninstallString"]
        match = re.fullmatch(r'"([^"]+)"\s+/S', quiet)
        self.assertIsNotNone(match, f"a quiet uninstall command: {quiet}")
        subprocess.run(["wine", match.group(1), "/S"], env=wine.env, check=True,
                       capture_output=True, timeout=WINE_SECONDS)
        self.assertTrue(uninstaller_copy_ended(), "the uninstaller ended")

    def uninstall(self, wine, program, shortcut, values):
        """The registered quiet uninstall removes the program, its entry and
        its key, and keeps the player's news cache."""
        cache = wine.cache_files()
        self.assertTrue(cache, "the news cache is there before uninstalling")
        kept = cache[0].read_bytes()
        self.run_quiet_uninstall(wine, values)
        self.assertFalse(program.exists(), "the program folder is removed")
        self.assertFalse(shortcut.exists(), "the Start menu entry is removed")
        self.assertIsNone(wine.reg_values(UNINSTALL_KEY), "the uninstall key is removed")
        self.assertEqual(wine.cache_files(), cache)
        self.assertEqual(cache[0].read_bytes(), kept, "the news cache is left alone")
        report("uninstalled silently: program folder, Start menu entry and uninstall key gone; "
               f"news cache kept in {cache[0].relative_to(wine.prefix)}")

    def wait_for_cache(self, wine, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            files = wine.cache_files()
            if files and files[0].stat().st_size > 0:
                return files[0]
            time.sleep(0.2)
        self.fail("no news cache under the local application data folder")


if __name__ == "__main__":
    unittest.main(verbosity=2)
