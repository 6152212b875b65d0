#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 600] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-600}"
shift || true
RQ7_CONFIGURE_ONLY=1 bash scripts/setup.sh build-fuzz -DRQ7_FUZZ=ON -DRQ7_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# No allocation stacks: unwinding through Qt (built without frame pointers)
# fills the sanitizer's stack store until a long run runs out of memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//'))
for t in "${targets[@]}"; do
  cmake --build build-fuzz --target "$t" >/dev/null
  mkdir -p "build-fuzz/corpus/$t"
  [ -d "fuzz/seeds/$t" ] && cp -n fuzz/seeds/"$t"/* "build-fuzz/corpus/$t/" 2>/dev/null || true
  echo "== $t for ${secs}s"
  "build-fuzz/fuzz/$t" -max_total_time="$secs" -print_final_stats=1 "build-fuzz/corpus/$t" 2>&1 \
    | grep -E 'stat::number_of_executed_units|stat::new_units_added|ERROR|SUMMARY|crash-' || true
done
