#!/usr/bin/env bash
# Builds the benchmarks (bench/) optimised and runs them: Morvane against a
# bare Qt program with the same three windows, and the record codec against
# QDataStream. Prints one table; every ratio is of two measures taken in the
# same run, interleaved. Options go to the benchmark program:
#   --repetitions N   pairs per measure (20)
#   --starts N        starts of each program for start-up and memory (20)
#   --extras LIST     extra controls for Save, Load and making (1000,10000,100000)
#   --filter TEXT     only the measures whose name holds TEXT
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
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
build/bench/bench/morvane_bench "$@"
