"""Presses Save and Load of the running program through the AT-SPI bus.

Argument: the folder of the program, where its layout file ComStyle.cs goes.
Each check that fails is printed with FAIL; the exit status is 1 then.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_client import check, failures, find, program, pump, showing, wait_for

folder = sys.argv[1]
layout_file = os.path.join(folder, "ComStyle.cs")


def boxes(app):
    """The message boxes on screen, each by its text."""
    shown = []
    for window in app:
        if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and showing(window):
            labels = []
            stack = [window]
            while stack:
                obj = stack.pop()
                if obj.getRole() == pyatspi.ROLE_LABEL and obj.name:
                    labels.append(obj.name)
                stack.extend(c for c in obj if c is not None)
            shown.append(" / ".join(sorted(labels)) or window.name)
    return shown


def press(obj, opens_box=False):
    """A press; one that opens a message box gets its answer only once the box
    is dismissed, so its call is left waiting."""
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            try:
                action.doAction(i)
            except GLib.GError:
                if not opens_box:
                    raise
            pump(0.5)
            return
    sys.exit("FAIL: %s \"%s\" has no press" % (obj.getRoleName(), obj.name))


def file_state():
    if not os.path.exists(layout_file):
        return None
    with open(layout_file, "rb") as f:
        return (os.stat(layout_file).st_mtime_ns, f.read())


app = program()
pump(0.5)
show_tool = find(app, pyatspi.ROLE_PUSH_BUTTON, "\u4fee\u6539\u756b\u9762\u7684\u8cc7\u6599")
check(show_tool is not None, "the main window's second button is found")
press(show_tool)
save = find(app, pyatspi.ROLE_PUSH_BUTTON, "Save")
load = find(app, pyatspi.ROLE_PUSH_BUTTON, "Load")
check(save is not None and load is not None and showing(save), "the tool window shows Save and Load")

# Load with no file: the box comes up and stays until it is dismissed.
pyatspi.setTimeout(1000, 15000)
press(load, opens_box=True)
pyatspi.setTimeout(10000, 15000)
check(wait_for(lambda: boxes(app) == ["File not exist !!!"]), "Load with no file shows \"File not exist !!!\"")
press(load, opens_box=True)
press(save, opens_box=True)
pump(1)
check(boxes(app) == ["File not exist !!!"], "Load pressed while the box is up opens no second box: %s" % boxes(app))
check(file_state() is None, "Save pressed while the box is up writes no file")
ok = None
for window in app:
    if window is not None and window.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
        ok = find(window, pyatspi.ROLE_PUSH_BUTTON, "OK") or ok
check(ok is not None, "the box has its OK button")
if ok is not None:
    press(ok)
check(wait_for(lambda: boxes(app) == []), "OK dismisses the box")

# Save now runs, and the tool window closes.
press(save)
check(wait_for(lambda: file_state() is not None), "Save pressed once the box is gone writes the layout file")

# A layout that hides Save, loaded through Load's press.
text = subprocess.run([os.path.join(folder, "morvane-layout"), "dump", layout_file], check=True,
                      capture_output=True, text=True, timeout=30).stdout
lines, in_save = [], False
for line in text.splitlines():
    if line.endswith("TButton btnSave"):
        in_save = True
    if in_save and line == "end":
        lines.append("  Visible = False")
        in_save = False
    lines.append(line)
subprocess.run([os.path.join(folder, "morvane-layout"), "build", "-", "-o", layout_file], check=True,
               input="\n".join(lines) + "\n", text=True, timeout=30)
press(show_tool)
press(load)
press(show_tool)
pump(0.5)
check(not showing(save), "Save is hidden after the Load")
before = file_state()
time.sleep(0.05)
press(save)
pump(1)
check(file_state() == before, "a press through the reference to the hidden Save writes nothing")
check(showing(load), "the tool window stays open")

sys.exit(1 if failures else 0)
