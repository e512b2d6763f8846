#!/usr/bin/env bash
# Builds Morvane and its layout tool, morvane-layout, and starts Morvane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default --target morvane morvane-layout
exec build/default/morvane
