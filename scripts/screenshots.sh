#!/usr/bin/env bash
# Draws the README's pictures again from the program's real windows, under
# Qt's offscreen platform, into docs/: windows.png (the three windows) and
# tool.png (the tool window after the README's steps).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target screenshots
mkdir -p docs
MORVANE_SCREENSHOTS="$PWD/docs" QT_QPA_PLATFORM=offscreen build/default/tests/screenshots
