#!/bin/sh
# Runs every benchmark executable of a benchmark build folder.
set -eu
build=${1:-build-bench}
found=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
[ "$found" -eq 1 ] || { echo "no benchmarks in $build/bench" >&2; exit 1; }
