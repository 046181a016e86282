"""The X display the end-to-end tests drive and look at, in one place.

libX11 through ctypes (its functions' prototypes, the client message event,
a window's pixels, the window manager's WM_DELETE_WINDOW), xdotool, xwininfo,
xclip and ImageMagick's import on the windows of $DISPLAY, and a virtual
display (Xvfb) of the test's own. Every wait is bounded.
"""

import ctypes
import ctypes.util
import os
import select
import subprocess
import time

CLIENT_MESSAGE = 33  # X event type


def run(*args, timeout=20, **kwargs):
    """A program's standard output; it must end within timeout and succeed."""
    return subprocess.run(args, check=True, capture_output=True, text=True,
                          timeout=timeout, **kwargs).stdout


class ClientMessageData(ctypes.Union):
    # The longs give the union its alignment, as in Xlib's header.
    _fields_ = [("b", ctypes.c_ubyte * 20), ("l", ctypes.c_long * 5)]


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ClientMessageData)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessageEvent),
                ("pad", ctypes.c_long * 24)]  # XEvent's size


def libx11():
    """libX11, with the prototypes of the functions the tests call."""
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(Event)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.c_void_p]
    return x


def open_display(x):
    """A connection to the X display of $DISPLAY; close it with XCloseDisplay."""
    display = x.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    return display


def send_delete_window(window):
    """Sends the window the WM_DELETE_WINDOW message of the ICCCM, as the
    window manager does when the user clicks the close button."""
    x = libx11()
    display = open_display(x)
    try:
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data.l[1] = 0  # CurrentTime
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)


class PixelReader:
    """Reads single pixels of a window straight from the X server, a few
    milliseconds a read."""

    def __init__(self, window):
        self.x = libx11()
        self.window = int(window)
        self.display = open_display(self.x)

    def colour_at(self, spot):
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, self.window, spot[0], spot[1], 1, 1, all_planes,
                                 z_pixmap)
        if not image:
            raise RuntimeError("cannot read the window's pixel")
        try:
            # A 24-bit TrueColor visual, as Xvfb's: 0xRRGGBB.
            pixel = self.x.XGetPixel(image, 0, 0)
        finally:
            self.x.XDestroyImage(image)
        return (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF

    def close(self):
        self.x.XCloseDisplay(self.display)


def is_top_level(window):
    """Whether the X window is a child of the root window."""
    tree = run("xwininfo", "-tree", "-id", str(window))
    return "(the root window)" in next(line for line in tree.splitlines()
                                       if "Parent window id:" in line)


def visible_windows(pid=None, name=None):
    """The visible windows of a process, or those whose whole name is name,
    as xdotool finds them (none found is no error)."""
    query = ["--pid", str(pid)] if pid is not None else ["--name", f"^{name}$"]
    found = subprocess.run(["xdotool", "search", "--onlyvisible", *query], capture_output=True,
                           text=True, timeout=20)
    return found.stdout.split()


def window_name(window):
    """A window's name, its title for the window manager."""
    return run("xdotool", "getwindowname", str(window)).strip()


def window_size(window):
    """A window's (width, height), as xwininfo tells them."""
    info = run("xwininfo", "-id", str(window))
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(values["Width"]), int(values["Height"])


def click(window, spot):
    """A left click at a spot of the window, in its own coordinates."""
    run("xdotool", "mousemove", "--window", str(window), str(spot[0]), str(spot[1]), "click", "1")


def focus(window):
    """Gives the window the input focus, as a window manager would."""
    run("xdotool", "windowfocus", "--sync", str(window))


def key(*keys, delay_ms=None):
    """Key presses, sent to the window that has the input focus."""
    delay = ["--delay", str(delay_ms)] if delay_ms is not None else []
    run("xdotool", "key", *delay, *keys)


def selection(name="clipboard"):
    """The text of an X selection: "clipboard", or "primary" (what the mouse
    last selected)."""
    return subprocess.run(["xclip", "-o", "-selection", name], capture_output=True, text=True,
                          timeout=10).stdout


def screenshot(window, path):
    """The window as the screen shows it, written to path."""
    run("import", "-window", str(window), str(path))
    return path


class VirtualDisplay:
    """An X server of the test's own (Xvfb), on a display number it picks
    itself, made $DISPLAY while the block runs. Started in a network
    namespace of the test's own, clients reach it through the namespace's
    abstract socket, whatever other servers of the same display number do
    with the shared /tmp/.X11-unix."""

    def __init__(self, screen="1920x1200x24"):
        self.screen = screen

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-noreset",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            if not select.select([read_end], [], [], deadline - time.monotonic())[0]:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.process.kill()
            self.process.wait(timeout=10)
            raise RuntimeError("Xvfb did not start")
        self.previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = f":{number.strip().decode()}"
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)
        if self.previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.previous
