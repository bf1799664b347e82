#!/bin/sh
# Runs every libFuzzer target of a fuzz build folder for a fixed time, each
# with its own corpus folder under the build folder.
set -eu
build=${1:-build-fuzz}
seconds=${2:-60}
found=0
for f in "$build"/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  found=1
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name for ${seconds}s"
  "$f" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done
[ "$found" -eq 1 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
