#!/usr/bin/env bash
# Shows what a screen reader finds in Morvane: starts it under a headless X
# server with a session bus and the desktop's accessibility bus (AT-SPI, which
# Orca reads), prints the tree of its windows with each object's role, name and
# states, opens the tool through the main window's second button as a screen
# reader would press it, prints the tree again, then makes a selection and
# presses a style button and prints what was announced.
# A check by hand, not a test of the suite: scripts/install-deps.sh a11y
# installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh a11y
cmake --preset default >/dev/null
cmake --build --preset default --target morvane >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program writes its layout file beside itself: a copy in a folder of its own.
cp build/default/morvane "$work/"

display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

export DISPLAY=":$display" WORK="$work"
dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/bus.log" 2>&1 &
  bus=$!
  sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$WORK/morvane" >"$WORK/morvane.log" 2>&1 &
  program=$!
  status=0
  /usr/bin/python3 - <<"PY" || status=$?
import sys
import time

import pyatspi
from gi.repository import GLib

SHOWN_STATES = [(pyatspi.STATE_CHECKED, "checked"), (pyatspi.STATE_FOCUSED, "focused"),
                (pyatspi.STATE_EDITABLE, "editable")]


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def program():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Morvane":
                return app
        time.sleep(0.1)
    sys.exit("Morvane does not show on the accessibility bus")


def line(obj):
    states = obj.getState()
    shown = [name for state, name in SHOWN_STATES if states.contains(state)]
    if not states.contains(pyatspi.STATE_SHOWING):
        shown.append("not showing")
    return "%s \"%s\"%s" % (obj.getRoleName(), obj.name, " [" + ", ".join(shown) + "]" if shown else "")


def dump(obj, depth=0):
    print("  " * depth + line(obj))
    # What a list or a combo box holds is its items: shown, not walked.
    if obj.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
        items = [child.name for child in obj]
        print("  " * (depth + 1) + "items: " + ", ".join(items) if items else "  " * (depth + 1) + "no items")
        return
    for child in obj:
        if child is not None:
            dump(child, depth + 1)


def find(obj, role, name):
    if obj.getRole() == role and obj.name == name:
        return obj
    for child in obj:
        found = find(child, role, name) if child is not None else None
        if found:
            return found
    return None


def click(obj, dx=None):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = box.x + (box.width // 2 if dx is None else (box.width + dx if dx < 0 else dx))
    pyatspi.Registry.generateMouseEvent(x, box.y + box.height // 2, pyatspi.MOUSE_B1C)
    pump(0.6)


def press(obj):
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            pump(0.6)
            return
    action.doAction(0)
    pump(0.6)


app = program()
pump(1)
print("== At start")
dump(app)

main_window = app[0]
press(find(app, pyatspi.ROLE_PUSH_BUTTON, "\u4fee\u6539\u756b\u9762\u7684\u8cc7\u6599"))
print()
print("== After the main window\x27s second button")
dump(app)

heard = []
def hear(event):
    if event.type.startswith("object:property-change:accessible-name"):
        heard.append("%s: name is now \"%s\"" % (event.source.getRoleName(), event.source.name))
    elif event.detail1 and event.source.getRole() == pyatspi.ROLE_RADIO_BUTTON:
        heard.append("%s \"%s\": checked" % (event.source.getRoleName(), event.source.name))
    elif event.source.getRole() == pyatspi.ROLE_RADIO_BUTTON:
        heard.append("%s \"%s\": not checked" % (event.source.getRoleName(), event.source.name))
pyatspi.Registry.registerEventListener(hear, "object:property-change:accessible-name", "object:state-changed:checked")

combo = find(app, pyatspi.ROLE_COMBO_BOX, "Window")
click(combo, dx=-8)
click(find(combo, pyatspi.ROLE_LIST_ITEM, "Form3"))
click(find(find(app, pyatspi.ROLE_LIST, "Components"), pyatspi.ROLE_LIST_ITEM, "Button1"))
press(find(app, pyatspi.ROLE_RADIO_BUTTON, "Italic"))
pump(1)
print()
print("== Announced while choosing Form3 and Button1, then pressing Italic")
for h in heard:
    print(h)
print()
status = [obj for obj in [find(app, pyatspi.ROLE_STATUS_BAR, "Button1 is at (240, 224)")] if obj]
print("status bar: " + (line(status[0]) if status else "not found with the selection\x27s text"))
PY
  kill $program $bus 2>/dev/null || true
  exit $status
'
