#!/usr/bin/env bash
# Fuzzes the layout file's Load for longer than the test suite does: the
# fuzz target of the sanitizer build, on every core, from the committed seeds
# and what earlier runs found (kept in build/sanitize/tests/fuzz/corpus).
#   scripts/fuzz.sh [seconds, default 3600] [parallel jobs, default all cores]
# A finding stops the run and is left as build/sanitize/tests/fuzz/crash-*
# (or leak-*, timeout-*); run the target on that file alone to see it again:
#   QT_QPA_PLATFORM=offscreen build/sanitize/tests/fuzz/layout_fuzz <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
jobs="${2:-$(nproc)}"
scripts/install-deps.sh test
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target layout_fuzz
out=build/sanitize/tests/fuzz
mkdir -p "$out/corpus"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$out/layout_fuzz" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict=tests/fuzz/layout.dict -artifact_prefix="$out/" "$out/corpus" tests/fuzz/corpus
