#!/usr/bin/env python3
"""End-to-end cases of the launcher's 15-second promise against hostile name
servers, proxy settings and parent processes, and of its news cache against
links.

The launcher is the test build's, whose addresses are host names. Each case
runs in a network and mount namespace of its own, which this script makes for
itself (as root): loopback only, with a resolv.conf, hosts file and
nsswitch.conf of the case's own, name servers on loopback that answer or
swallow queries, and the site's certificate authority made at test time in
place of the authorities the launcher trusts. The site is the demo site
(scripts/demo-site/demo_site.py) on the ports of the build's addresses. The
window is looked at with the helpers of launcher_e2e.py, on a virtual display
(Xvfb) of the namespace's own. Every wait is bounded.

Usage: hostile_network_e2e.py LAUNCHER COMMUNITY_HOST PROBE_URL CA_FILE
       [unittest arguments]
CA_FILE is the build's own authority file; empty: the system's.
Exits with 77 (skipped) where namespaces cannot be made (not root) or the
build's addresses are not host names.
"""

import ctypes
import fcntl
import glob
import ipaddress
import os
import pathlib
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

SKIPPED = 77
SYSTEM_AUTHORITIES = "/etc/ssl/certs/ca-certificates.crt"
# What runs proxy scripts for libproxy: a module of libproxy 0.4
# (libproxy1-plugin-webkit, Debian 12), or libproxy 0.5's own back end when it
# was built with duktape (Debian 13).
LIBPROXY_PAC_RUNNERS = "/usr/lib/*/libproxy/*/modules/pacrunner_*.so"
LIBPROXY_BACKENDS = "/usr/lib/*/libproxy/libpxbackend-*.so"


def libproxy_runs_proxy_scripts():
    if glob.glob(LIBPROXY_PAC_RUNNERS):
        return True
    return any(b"libduktape" in pathlib.Path(backend).read_bytes()
               for backend in glob.glob(LIBPROXY_BACKENDS))

if len(sys.argv) < 5:
    sys.exit(__doc__)
LAUNCHER_PATH = pathlib.Path(sys.argv[1]).resolve()
COMMUNITY = urllib.parse.urlsplit("https://" + sys.argv[2])
PROBE = urllib.parse.urlsplit(sys.argv[3])
CA_TARGET = sys.argv[4] or SYSTEM_AUTHORITIES
# launcher_e2e takes its demo build from the command line when imported.
sys.argv[1:5] = [""]
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import launcher_e2e as e2e  # noqa: E402
from x11 import VirtualDisplay  # noqa: E402

COMMUNITY_NAME, COMMUNITY_PORT = COMMUNITY.hostname, COMMUNITY.port or 443
PROBE_NAME, PROBE_PORT = PROBE.hostname, PROBE.port or 80
LOOPBACK = "127.0.0.1"
# Name servers that never answer, each on a loopback address of its own.
SILENT_SERVERS = ("127.0.0.2", "127.0.0.3", "127.0.0.4")
PAC_PORT = 48900
NEWS = e2e.NEWS
# The window's promise, from the launcher's own start.
WINDOW_DEADLINE = e2e.WINDOW_DEADLINE_SECONDS
# Closing the window ends the launcher within this, whatever is still stuck.
EXIT_SECONDS = 1.0
# Once its window is up, whatever its proxy settings do, the launcher idles:
# over this long after the window, it uses less than this share of one core.
IDLE_SECONDS = 10.0
IDLE_CPU_SHARE = 0.10
# The launcher's program that asks the proxy settings, in this build's tree.
PROXY_QUERY_NAME = "proxy-query"
BUILD_TREE = LAUNCHER_PATH.parent.parent


def cpu_seconds(pid):
    """The CPU time the process has used so far, user and system: fields 14
    and 15 of its stat line, in clock ticks (after the command's parentheses,
    which may hold spaces)."""
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def proxy_queries():
    """The processes of this build's proxy query program, wherever they are."""
    found = []
    for entry in pathlib.Path("/proc").iterdir():
        try:
            executable = pathlib.Path(os.readlink(entry / "exe"))
        except OSError:  # not a process, gone, or a kernel thread
            continue
        if executable.name == PROXY_QUERY_NAME and BUILD_TREE in executable.parents:
            found.append(int(entry.name))
    return found


def is_address(name):
    try:
        ipaddress.ip_address(name)
        return True
    except ValueError:
        return False


# The namespaces: this process, and all it starts, get a network and a mount
# namespace of their own before any thread runs.

CLONE_NEWNS, CLONE_NEWNET = 0x00020000, 0x40000000
MS_BIND, MS_REC, MS_PRIVATE = 0x1000, 0x4000, 0x40000
MNT_DETACH = 2
libc = ctypes.CDLL(None, use_errno=True)
libc.mount.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_ulong, ctypes.c_void_p]
libc.umount2.argtypes = [ctypes.c_char_p, ctypes.c_int]
mounted = []
# Files made only to have something to mount over (a minimal root may lack
# /etc/hosts, say), removed again at the end.
placeholders = []


def enter_namespaces():
    """Why the namespaces cannot be had, or None once inside them."""
    if os.geteuid() != 0:
        return "namespaces need root"
    if libc.unshare(CLONE_NEWNS | CLONE_NEWNET) != 0:
        return f"unshare: {os.strerror(ctypes.get_errno())}"
    # Mounts made here stay here. Inside a chroot whose root is no mount of
    # its own this fails (EINVAL); the mounts are then undone one by one at
    # the end, in case what holds the chroot shares its mounts.
    libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14s", b"lo", 0, bytes(14))
        flags = struct.unpack("16sH", fcntl.ioctl(s, 0x8913, request)[:18])[1]  # SIOCGIFFLAGS
        fcntl.ioctl(s, 0x8914, struct.pack("16sH14s", b"lo", flags | 1, bytes(14)))  # IFF_UP
    return None


def bind_file(source, target):
    """Puts the file source in the place of target, in this namespace only."""
    if not os.path.lexists(target):
        pathlib.Path(target).touch()
        placeholders.append(str(target))
    if libc.mount(str(source).encode(), str(target).encode(), None, MS_BIND, None) != 0:
        raise OSError(ctypes.get_errno(), f"cannot bind {source} over {target}")
    mounted.append(str(target))


def unmount_all():
    while mounted:
        libc.umount2(mounted.pop().encode(), MNT_DETACH)
    while placeholders:
        os.unlink(placeholders.pop())


# Name servers on loopback.

def dns_answer(query, address):
    """The answer to a query for one name: its A record, or no data for any
    other type. None when the query cannot be read."""
    if len(query) < 12:
        return None
    end = 12
    while end < len(query) and query[end] != 0:
        end += query[end] + 1
    question = query[12:end + 5]
    if len(question) < 5:
        return None
    qtype = struct.unpack("!H", query[end + 1:end + 3])[0]
    answers = 1 if qtype == 1 else 0
    header = query[:2] + struct.pack("!HHHHH", 0x8180, 1, answers, 0, 0)
    record = struct.pack("!HHHIH", 0xC00C, 1, 1, 5, 4) + socket.inet_aton(address)
    return header + question + (record if answers else b"")


def query_name(query):
    labels, at = [], 12
    while at < len(query) and query[at] != 0:
        labels.append(query[at + 1:at + 1 + query[at]].decode("ascii", "replace"))
        at += query[at] + 1
    return ".".join(labels).lower()


class NameServer:
    """A name server on a loopback address: names it knows resolve to
    127.0.0.1 after the given delay; every other query is swallowed."""

    def __init__(self, address, names=(), delay=0.0):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((address, 53))
        self.names, self.delay = {n.lower() for n in names}, delay
        self.asked = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            query, peer = self.socket.recvfrom(4096)
            name = query_name(query)
            self.asked.append(name)
            if name in self.names:
                threading.Timer(self.delay, self._answer, (query, peer)).start()

    def _answer(self, query, peer):
        answer = dns_answer(query, LOOPBACK)
        if answer:
            self.socket.sendto(answer, peer)


class PacServer:
    """A proxy auto-configuration server on loopback: it never answers, answers
    after a while, or serves a script that never ends."""

    NEVER, LATE, ENDLESS_SCRIPT = "never", "late", "endless script"

    def __init__(self, behaviour):
        self.behaviour = behaviour
        self.listener = socket.create_server((LOOPBACK, PAC_PORT))
        self.held = []
        threading.Thread(target=self._serve, daemon=True).start()

    def url(self):
        return f"pac+http://{LOOPBACK}:{PAC_PORT}/proxy.pac"

    def _serve(self):
        while True:
            connection, _ = self.listener.accept()
            self.held.append(connection)
            threading.Thread(target=self._answer, args=(connection,), daemon=True).start()

    def _answer(self, connection):
        if self.behaviour == self.NEVER:
            return
        connection.recv(4096)
        if self.behaviour == self.LATE:
            time.sleep(30)
            script = b"function FindProxyForURL(url, host) { return 'DIRECT'; }"
        else:
            script = b"function FindProxyForURL(url, host) { for (;;) {} }"
        connection.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig"
                           b"\r\nContent-Length: %d\r\n\r\n%s" % (len(script), script))


class Site:
    """The demo site on the ports of the build's addresses, its certificate
    naming the community's host, its authority in place of the launcher's."""

    def __init__(self, workdir, probe_delay=0.0):
        workdir = pathlib.Path(workdir)
        self.state = workdir / "site"
        feed = workdir / "feed.txt"
        feed.write_bytes(NEWS.encode())
        self.args = ["python3", str(e2e.SITE_SCRIPT), "--state-dir", str(self.state),
                     "--https-port", str(COMMUNITY_PORT), "--http-port", str(PROBE_PORT),
                     "--server-name", COMMUNITY_NAME, "--feed", str(feed),
                     "--probe-delay", str(probe_delay), "--log", str(workdir / "site.log")]

    def __enter__(self):
        self.process = subprocess.Popen(self.args, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not (e2e.port_open(COMMUNITY_PORT) and e2e.port_open(PROBE_PORT)):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the site did not start")
            time.sleep(0.1)
        bind_file(self.state / "ca.pem", CA_TARGET)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


def names_and_servers(workdir, servers):
    """This namespace resolves host names through the given name servers only."""
    workdir = pathlib.Path(workdir)
    files = {"resolv.conf": "".join(f"nameserver {s}\n" for s in servers),
             "hosts": "127.0.0.1 localhost\n",
             "nsswitch.conf": "passwd: files\ngroup: files\nshadow: files\nhosts: files dns\n"}
    for name, text in files.items():
        (workdir / name).write_text(text)
        bind_file(workdir / name, pathlib.Path("/etc") / name)


class HostileNetwork(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="launcher-hostile-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)
        self.addCleanup(unmount_all)
        e2e.LAUNCHER = LAUNCHER_PATH

    def launcher(self, name="home", extra_environment=None):
        return e2e.Launcher(pathlib.Path(self.workdir) / name, extra_environment)

    def run_until_closed(self, launcher, check, started_late_by=0.0):
        """Starts the launcher, checks the window is up in time and what it
        shows, then closes the window: the launcher must end at once."""
        try:
            launcher.start()
        except AssertionError:
            print(f"standard error of the launcher:\n{launcher.standard_error()}", file=sys.stderr)
            raise
        try:
            shown = launcher.shown_after - started_late_by
            print(f"window shown {shown:.1f} s after the launcher's start", file=sys.stderr)
            self.assertLess(shown, WINDOW_DEADLINE)
            self.assertEqual(launcher.title(), "TOLVERN Sandbox Launcher v1.0.3")
            check(launcher)
            asked = time.monotonic()
            launcher.close_window()
            try:
                status = launcher.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.fail("the launcher did not end once its window was closed")
            ended = time.monotonic() - asked
            print(f"launcher ended {ended:.2f} s after its window was closed", file=sys.stderr)
            self.assertEqual(status, 0)
            self.assertLess(ended, EXIT_SECONDS)
        finally:
            launcher.stop()
        return launcher

    def shows_no_news(self, launcher):
        colours = launcher.news_tab_colours(1.5)
        self.assertTrue(all(e2e.close(c, e2e.DARK_GREY) for c in colours), colours)
        self.assertEqual(launcher.news_text(), e2e.NO_NEWS)

    def shows_news(self, launcher):
        self.assertTrue(e2e.blinks(launcher.news_tab_colours(2.5)),
                        f"the News tab blinks; standard error: {launcher.standard_error()}")
        self.assertEqual(launcher.news_text(), NEWS.replace("\r\n", "\n"))

    def test_silent_name_servers_window_by_the_deadline(self):
        servers = [NameServer(address) for address in SILENT_SERVERS]
        names_and_servers(self.workdir, SILENT_SERVERS)
        with Site(self.workdir):
            launcher = self.run_until_closed(self.launcher(), self.shows_no_news)
        self.assertTrue(any(PROBE_NAME in s.asked for s in servers), "the probe's name was asked")
        self.assertTrue(any(line.startswith("Connectivity probe:")
                            for line in launcher.stderr_lines()), launcher.stderr_lines())
        self.assertFalse(launcher.cache_file().exists())

    def test_late_probe_and_unresolved_site_window_by_the_deadline(self):
        NameServer(LOOPBACK, names=[PROBE_NAME])
        names_and_servers(self.workdir, [LOOPBACK])
        with Site(self.workdir, probe_delay=8):
            launcher = self.run_until_closed(self.launcher(), self.shows_no_news)
        self.assertTrue(any(line.startswith("News feed: timed out")
                            for line in launcher.stderr_lines()), launcher.stderr_lines())

    def shows_news_and_idles(self, launcher):
        """The news, then the launcher's CPU share from its window on, over
        IDLE_SECONDS: the proxy question has ended, with nothing left of it."""
        pid = launcher.process.pid
        since, used_before = time.monotonic(), cpu_seconds(pid)
        self.shows_news(launcher)
        time.sleep(max(0.0, since + IDLE_SECONDS - time.monotonic()))
        share = (cpu_seconds(pid) - used_before) / (time.monotonic() - since)
        print(f"launcher's CPU over the {IDLE_SECONDS:.0f} s after its window: "
              f"{share:.1%} of a core", file=sys.stderr)
        self.assertLess(share, IDLE_CPU_SHARE)
        self.assertEqual(proxy_queries(), [], "no proxy question runs past its deadline")

    def check_proxy_script(self, behaviour):
        NameServer(LOOPBACK, names=[PROBE_NAME, COMMUNITY_NAME])
        names_and_servers(self.workdir, [LOOPBACK])
        pac = PacServer(behaviour)
        launcher = self.launcher(extra_environment={"http_proxy": pac.url()})
        with Site(self.workdir):
            self.run_until_closed(launcher, self.shows_news_and_idles)
        self.assertEqual(proxy_queries(), [], "no proxy question outlives the launcher")
        self.assertTrue(pac.held, "the proxy settings were asked")
        self.assertTrue(any("proxy settings gave no answer" in line
                            for line in launcher.stderr_lines()), launcher.stderr_lines())
        self.assertEqual(launcher.cache_file().read_bytes(), NEWS.encode() + b"\r\n")

    def test_proxy_script_never_sent_window_and_news(self):
        self.check_proxy_script(PacServer.NEVER)

    def test_proxy_script_sent_after_30_s_window_and_news(self):
        self.check_proxy_script(PacServer.LATE)

    def test_proxy_script_that_never_ends_window_and_news(self):
        if not libproxy_runs_proxy_scripts():
            self.skipTest("libproxy runs no proxy scripts here (Debian 12: libproxy1-plugin-webkit)")
        self.check_proxy_script(PacServer.ENDLESS_SCRIPT)

    def test_launcher_exec_d_by_an_older_process_fetches_news(self):
        NameServer(LOOPBACK, names=[PROBE_NAME, COMMUNITY_NAME])
        names_and_servers(self.workdir, [LOOPBACK])
        waited = 16  # more than the network's whole budget
        older = pathlib.Path(self.workdir) / "older-shell"
        older.write_text(f"#!/bin/bash\nsleep {waited}\nexec '{LAUNCHER_PATH}'\n")
        older.chmod(0o755)
        e2e.LAUNCHER = older
        with Site(self.workdir):
            launcher = self.run_until_closed(self.launcher(), self.shows_news,
                                             started_late_by=waited)
        self.assertEqual(launcher.cache_file().read_bytes(), NEWS.encode() + b"\r\n")

    def check_link_is_replaced(self, link_folder):
        NameServer(LOOPBACK, names=[PROBE_NAME, COMMUNITY_NAME])
        names_and_servers(self.workdir, [LOOPBACK])
        launcher = self.launcher()
        elsewhere = pathlib.Path(self.workdir) / "elsewhere"
        elsewhere.mkdir()
        theirs = elsewhere / ("news.txt" if link_folder else "bashrc")
        theirs.write_text("# a file of the user's own\n")
        folder = launcher.cache_file().parent
        folder.parent.mkdir(parents=True)
        if link_folder:
            folder.symlink_to(elsewhere, target_is_directory=True)
        else:
            folder.mkdir()
            launcher.cache_file().symlink_to(theirs)
        with Site(self.workdir):
            self.run_until_closed(launcher, self.shows_news)
        self.assertFalse(folder.is_symlink())
        self.assertFalse(launcher.cache_file().is_symlink())
        self.assertEqual(launcher.cache_file().read_bytes(), NEWS.encode() + b"\r\n")
        self.assertEqual(theirs.read_text(), "# a file of the user's own\n")
        self.assertEqual(sorted(p.name for p in elsewhere.iterdir()), [theirs.name])

    def test_linked_cache_file_is_replaced_not_written_through(self):
        self.check_link_is_replaced(link_folder=False)

    def test_linked_launcher_folder_is_replaced_not_written_through(self):
        self.check_link_is_replaced(link_folder=True)


def main():
    if is_address(COMMUNITY_NAME) or is_address(PROBE_NAME):
        print("skipped: the build's addresses are not host names", file=sys.stderr)
        return SKIPPED
    why_not = enter_namespaces()
    if why_not:
        print(f"skipped: {why_not}", file=sys.stderr)
        return SKIPPED
    try:
        with VirtualDisplay():
            result = unittest.main(verbosity=2, exit=False).result
    finally:
        unmount_all()
    if result.skipped and not (result.failures or result.errors):
        return SKIPPED
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
