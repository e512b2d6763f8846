"""Opens the changes view of the running program with Ctrl+D after a move,
and reads it through the AT-SPI bus as a screen reader does: the list's name,
its lines (those that diff --live prints) and its buttons' names.

Argument: the folder of the program, where its layout file ComStyle.cs goes.
Each check that fails is printed with FAIL; the exit status is 1 then.
"""
import os
import subprocess
import sys

import pyatspi

from atspi_client import check, failures, find, program, pump, showing, wait_for

folder = sys.argv[1]
layout_file = os.path.join(folder, "ComStyle.cs")
title = "Changes from the layout file"


def run(*command):
    done = subprocess.run(list(command), capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout, done.stderr


def call(method, *arguments):
    status, out, err = run("gdbus", "call", "--session", "--dest", "io.github.morvane.morvane",
                           "--object-path", "/io/github/morvane/Morvane1",
                           "--method", "io.github.morvane.Morvane1." + method, *arguments)
    check(status == 0, "%s %s over the session bus: %s" % (method, " ".join(arguments), err.strip()))


def all_of(obj, role):
    found = [obj] if obj.getRole() == role else []
    for child in obj:
        if child is not None:
            found.extend(all_of(child, role))
    return found


def view(app):
    for window in app:
        if window is not None and window.name == title and showing(window):
            return window
    return None


app = program()
pump(0.5)

# A layout file to compare with, then Form3's Button1 ten pixels to the right.
show_tool = find(app, pyatspi.ROLE_PUSH_BUTTON, "\u4fee\u6539\u756b\u9762\u7684\u8cc7\u6599")
if show_tool is None:
    sys.exit("FAIL: the main window's second button is not on the accessibility bus")
show_tool.queryAction().doAction(0)
pump(0.5)
call("Save")
check(wait_for(lambda: os.path.exists(layout_file)), "Save wrote the layout file")
call("Select", "Form3", "Button1")
call("Move", "right", "10")
pump(0.5)
check(view(app) is None, "the changes view is not open before its key")

# Ctrl+D in the tool window, as the keyboard gives it, with the focus on its
# Save button: a text field, the window box among them, keeps Ctrl+D.
tool = [w for w in app if w is not None and w.name == "ComponentChangeForm"]
save = find(tool[0], pyatspi.ROLE_PUSH_BUTTON, "Save") if tool else None
check(save is not None, "the tool window has its Save button")
for command in (["xdotool", "search", "--name", "^ComponentChangeForm$", "windowfocus", "--sync"],
                ["xdotool", "key", "ctrl+d"]):
    status, _, err = run(*command)
    if status != 0:
        sys.exit("FAIL: %s: %s" % (" ".join(command), err.strip()))
    if command[1] == "search" and save is not None:
        check(save.queryComponent().grabFocus(), "Save takes the focus")
        pump(0.3)
check(wait_for(lambda: view(app) is not None), "Ctrl+D opens the window \"%s\"" % title)
window = view(app)
if window is None:
    print("the program's windows: %s" % [w.name for w in app if w is not None and showing(w)])
    sys.exit(1)

status, diff, err = run(os.path.join(folder, "morvane-layout"), "diff", "--live")
check(status == 1 and "Form3.Button1.Left: 240 -> 250\n" in diff, "diff --live tells the move: %s%s" % (diff, err))
expected = diff.splitlines()

lists = all_of(window, pyatspi.ROLE_LIST)
check([l.name for l in lists] == [title], "its list is named \"%s\": %s" % (title, [l.name for l in lists]))


def lines():
    return [item.name for item in all_of(lists[0], pyatspi.ROLE_LIST_ITEM)] if lists else []


check(wait_for(lambda: lines() == expected), "its lines are those of diff --live: %s" % lines())
buttons = [b.name for b in all_of(window, pyatspi.ROLE_PUSH_BUTTON)]
check(buttons == ["Take back", "Copy all", "Close"], "its buttons are Take back, Copy all and Close: %s" % buttons)

sys.exit(1 if failures else 0)
