#!/usr/bin/python3
"""Prints, as JSON, what a screen reader sees of one application: every
accessible object of the application named on the command line, with its
role, name, description and states, as AT-SPI gives them. Waits (bounded) for
the application to appear on the accessibility bus of the environment.

Usage: accessibility_tree.py APPLICATION_NAME [SECONDS]
It needs the system's Python with PyGObject and the AT-SPI typelib.
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

STATES = ("focusable", "focused", "selectable", "selected", "showing")
MAX_NODES = 2000


def role_name(role):
    """The role's name in AT-SPI's enumeration ("page tab"). A button is
    named "push button" whatever the version: at-spi2-core 2.5x renamed it
    "button" (Debian 13), the role itself is the same."""
    if role == Atspi.Role.PUSH_BUTTON:
        return "push button"
    return role.value_nick.replace("-", " ")


def describe(node, out):
    if len(out) >= MAX_NODES:
        return
    state_set = node.get_state_set()
    out.append({
        "role": role_name(node.get_role()),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "states": [s for s in STATES if state_set.contains(getattr(Atspi.StateType, s.upper()))],
    })
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            describe(child, out)


def main():
    name = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    deadline = time.monotonic() + seconds
    desktop = Atspi.get_desktop(0)
    while time.monotonic() < deadline:
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                out = []
                describe(app, out)
                json.dump(out, sys.stdout)
                return 0
        time.sleep(0.2)
    print(f"no application {name!r} on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
