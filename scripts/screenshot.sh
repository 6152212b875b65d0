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
export RQ7CFG_PIDFILE="$work/rq7cfg.pid"
# Ends the copy run.sh started, by its id (another copy may be running);
# without an id yet, run.sh itself, whose exit stops the simulator.
xvfb-run -a -s "-screen 0 1000x760x24" bash -c '
  bash scripts/run.sh >/dev/null 2>&1 &
  runner=$!
  sleep "$1"
  import -window root "$2"
  if [ -s "$3" ]; then
    kill -TERM "$(cat "$3")" 2>/dev/null || true
  else
    kill -TERM "$runner" 2>/dev/null || true
  fi
  wait "$runner" 2>/dev/null || true
' _ "$wait" "$out" "$RQ7CFG_PIDFILE"
rm -rf "$work"
echo "$out"
