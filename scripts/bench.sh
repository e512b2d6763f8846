#!/usr/bin/env bash
# Builds the benchmarks (bench/) optimised and runs them: Morvane against a
# bare Qt program with the same three windows, and the record codec against
# QDataStream. Prints one table; every ratio is of two measures taken in the
# same run, interleaved. Options go to the benchmark program:
#   --repetitions N   pairs per measure (20)
#   --starts N        starts of each program for start-up and memory (20)
#   --extras LIST     extra controls for Save, Load and making (1000,10000,100000)
#   --filter TEXT     only the measures whose name holds TEXT
#   --before PATH     also start an earlier build of morvane_first_paint, side by side
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target morvane_bench bench_proof morvane_first_paint anchor big5_compare >/dev/null
export QT_QPA_PLATFORM=offscreen
# No figure is printed unless each anchor is shown to do the work of what it is compared with.
if ! proof=$(build/bench/bench/bench_proof --gtest_brief=1 2>&1); then
  echo "$proof" >&2
  echo "bench.sh: the anchors' proof failed; no figures" >&2
  exit 1
fi

# A private X display for the starts, on a number the server picks itself.
xvfb_log=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$xvfb_log" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$xvfb_log"' EXIT
for _ in $(seq 100); do
  [ -s "$xvfb_log" ] && break
  sleep 0.1
done
if [ ! -s "$xvfb_log" ]; then
  echo "bench.sh: Xvfb did not start" >&2
  exit 1
fi
display=":$(head -n1 "$xvfb_log")"

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
build/bench/bench/morvane_bench --display "$display" "$@"
