#!/usr/bin/env bash
# Starts the program on the simulator under a virtual X display and saves a
# screenshot of the screen once live values show.
#   scripts/screenshot.sh [output.png] [seconds to wait, default 8]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-out/screenshot.png}")"
wait="${2:-8}"
mkdir -p "$(dirname "$out")"
bash scripts/setup.sh build >/dev/null
work=$(mktemp -d)
export RQ7CFG_WORKDIR="$work"
xvfb-run -a -s "-screen 0 1000x760x24" bash -c '
  bash scripts/run.sh >/dev/null 2>&1 &
  runner=$!
  sleep "$1"
  import -window root "$2"
  pkill -TERM -f "build/rq7cfg$" || true
  wait "$runner" 2>/dev/null || true
' _ "$wait" "$out"
rm -rf "$work"
echo "$out"
