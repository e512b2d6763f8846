#!/usr/bin/env bash
# Builds Morvane and runs the whole test suite headless; then builds it again
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang) and runs the
# suite once more, leaks checked at exit, with a bounded run of the fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default -j "$(nproc)"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize -j "$(nproc)"
