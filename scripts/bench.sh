#!/usr/bin/env bash
# Builds and runs the benchmarks; prints their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
# gnuplot is the yardstick of the current data chart's benchmark.
RQ7_EXTRA_PACKAGES=gnuplot-nox bash scripts/setup.sh build >/dev/null
for b in build/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
