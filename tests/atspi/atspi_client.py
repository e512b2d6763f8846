"""What the clients of the AT-SPI bus in this folder share: checks that are
printed as they go, and finding the running program and its parts."""
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def program():
    for _ in range(200):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Morvane":
                return app
        time.sleep(0.1)
    sys.exit("FAIL: Morvane does not show on the accessibility bus")


def find(obj, role, name):
    if obj.getRole() == role and obj.name == name:
        return obj
    for child in obj:
        found = find(child, role, name) if child is not None else None
        if found:
            return found
    return None


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(condition, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        if condition():
            return True
        pump(0.1)
    return condition()
