#!/usr/bin/env bash
# Fuzzes for longer than the test suite does, with a fuzz target of the
# sanitizer build, on every core, from the committed seeds and what earlier
# runs found (kept in build/sanitize/tests/fuzz/corpus, or text-corpus).
#   scripts/fuzz.sh [seconds, default 3600] [parallel jobs, default all cores] [load|text]
# load (the default): any bytes as the layout file, loaded by the Load button;
# text: any bytes as the text that morvane-layout build reads.
# A finding stops the run and is left as build/sanitize/tests/fuzz/crash-*
# (or leak-*, timeout-*; text-crash-* and so on for the text); run the target
# on that file alone to see it again:
#   QT_QPA_PLATFORM=offscreen build/sanitize/tests/fuzz/layout_fuzz <file>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
jobs="${2:-$(nproc)}"
case "${3:-load}" in
  load) target=layout_fuzz dict=tests/fuzz/layout.dict seeds=corpus prefix= ;;
  text) target=layout_text_fuzz dict=tests/fuzz/text.dict seeds=text-corpus prefix=text- ;;
  *) echo "fuzz.sh: the target is load or text" >&2; exit 2 ;;
esac
scripts/install-deps.sh test
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target "$target"
out=build/sanitize/tests/fuzz
mkdir -p "$out/$seeds"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$out/$target" -fork="$jobs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -dict="$dict" -artifact_prefix="$out/$prefix" "$out/$seeds" "tests/fuzz/$seeds"
