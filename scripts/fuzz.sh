#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 600] [target...]
# An input that takes over 2 s or more than 1 GB counts as a finding, as a
# crash does; inputs go up to 256 KB. RQ7_FUZZ_DIR names the build
# directory (default build-fuzz); findings land in its artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-600}"
shift || true
dir="${RQ7_FUZZ_DIR:-build-fuzz}"
RQ7_CONFIGURE_ONLY=1 bash scripts/setup.sh "$dir" -DRQ7_FUZZ=ON -DRQ7_BUILD_TESTS=OFF -DRQ7_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# No allocation stacks: unwinding through Qt (built without frame pointers)
# fills the sanitizer's stack store until a long run runs out of memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"

# Tables of awkward shapes (CR LF line ends) for the table readers to start
# from: many short lines and a last wide one, short lines under a line of
# TABs, a line of many fields over short lines.
table_seeds() {
  local to="$1"
  lines() { printf "1\r\n%.0s" $(seq "$1"); }
  tabs() { head -c "$1" /dev/zero | tr '\0' '\t'; printf '\r\n'; }
  fields() { printf '1\t%.0s' $(seq $(($1 - 1))); printf '1\r\n'; }
  { lines 10000; fields 2000; } >"$to/shape-wide-last"
  { tabs 20000; lines 20000; } >"$to/shape-tabs-20000"
  { tabs 50001; lines 30000; } >"$to/shape-tabs-50001"
  { fields 50000; lines 30000; } >"$to/shape-fields-50000"
}

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//'))
for t in "${targets[@]}"; do
  cmake --build "$dir" --target "$t" >/dev/null
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
  [ -d "fuzz/seeds/$t" ] && cp -n fuzz/seeds/"$t"/* "$dir/corpus/$t/" 2>/dev/null || true
  case "$t" in fuzz_transienttable | fuzz_currenttable) table_seeds "$dir/corpus/$t" ;; esac
  echo "== $t for ${secs}s"
  "$dir/fuzz/$t" -max_total_time="$secs" -timeout=2 -rss_limit_mb=1024 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" 2>&1 \
    | grep -E 'stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb|ERROR|SUMMARY|Test unit written|ALARM|out-of-memory|malloc\(' || true
done
