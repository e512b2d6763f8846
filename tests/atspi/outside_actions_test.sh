#!/usr/bin/env bash
# Drives the real program through the desktop's real accessibility bus, as a
# screen reader or a script does: the program on a headless X server, a
# session bus of its own and the AT-SPI bus on it, read and driven by a
# pyatspi client. The client outside_actions.py presses Save and Load: one on
# Save or Load while "File not exist !!!" is shown runs nothing, and one
# through a reference to Save taken before a Load hid it writes nothing.
# changes_view.py opens the changes view with Ctrl+D after a move and reads it.
# Arguments: the build folder, the source folder, and the client (a script of
# tests/atspi; outside_actions.py when left out).
set -euo pipefail
build=$1
source=$2
client=${3:-outside_actions.py}

for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3 xdotool gdbus; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh test)"; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "FAIL: pyatspi is not installed (scripts/install-deps.sh test)"; exit 1; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The program writes its layout file beside itself: a copy in a folder of its own.
cp "$build/morvane" "$build/morvane-layout" "$work/"

# Xvfb picks a free display itself and says which, so parallel tests never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

# Under the sanitizers: libxkbcommon-x11 hands strndup names of the X server's
# that end at their length, not at a NUL, which the sanitizer's strndup reads
# past, and the X libraries keep memory to the end. Both are theirs; the
# program is ended by a signal here in any case.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0:detect_leaks=0"
export DISPLAY=":$display" WORK="$work" SOURCE="$source" CLIENT="$client"
unset QT_QPA_PLATFORM
# The clients share a module of this folder: no compiled copy left beside it.
export PYTHONDONTWRITEBYTECODE=1
timeout 240 dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/bus.log" 2>&1 &
  bus=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$WORK/morvane" >"$WORK/morvane.log" 2>&1 &
  program=$!
  status=0
  /usr/bin/python3 "$SOURCE/tests/atspi/$CLIENT" "$WORK" || status=$?
  kill $program $bus 2>/dev/null || true
  [ $status -eq 0 ] || { echo "--- the program said:"; cat "$WORK/morvane.log"; }
  exit $status
'
