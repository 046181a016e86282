"""Startup notification messages as a desktop's launch feedback receives them.

A desktop that starts a program from an entry with StartupNotify=true shows a
busy cursor until the program broadcasts "remove: ID=<its DESKTOP_STARTUP_ID>"
on the root window (freedesktop.org startup notification). StartupMessages
listens on the root window of $DISPLAY through libX11 and collects those
messages; open it before the program starts:

    with StartupMessages() as messages:
        ... start the program with DESKTOP_STARTUP_ID set ...
        messages.wait_for("remove: ID=...", seconds=10)
"""

import ctypes
import select
import time

from x11 import CLIENT_MESSAGE, Event, libx11, open_display

PROPERTY_CHANGE_MASK = 1 << 22  # the mask startup messages are sent with


class StartupMessages:
    """The startup notification messages broadcast while the block runs."""

    def __enter__(self):
        self.x = libx11()
        self.display = open_display(self.x)
        self.begin = self.x.XInternAtom(self.display, b"_NET_STARTUP_INFO_BEGIN", 0)
        self.more = self.x.XInternAtom(self.display, b"_NET_STARTUP_INFO", 0)
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display),
                            PROPERTY_CHANGE_MASK)
        self.x.XFlush(self.display)
        self.messages = []
        self._partial = b""
        return self

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.display)

    def _read_pending(self):
        event = Event()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type != CLIENT_MESSAGE:
                continue
            # A message is a NUL-terminated text cut into 20-byte pieces: the
            # first sent as _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO.
            if event.client.message_type == self.begin:
                self._partial = b""
            elif event.client.message_type != self.more:
                continue
            self._partial += bytes(event.client.data.b)
            if b"\0" in self._partial:
                self.messages.append(self._partial.split(b"\0", 1)[0].decode("utf-8", "replace"))
                self._partial = b""

    def wait_for(self, message, seconds):
        """Whether the message was broadcast, waiting at most the given time."""
        deadline = time.monotonic() + seconds
        connection = self.x.XConnectionNumber(self.display)
        while True:
            self._read_pending()
            if message in self.messages or time.monotonic() >= deadline:
                return message in self.messages
            select.select([connection], [], [], 0.1)
