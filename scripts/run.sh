#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
#
# Without an RQ7100 attached (no /dev/ttyUSB* or /dev/ttyACM*), the device
# simulator is started on a pseudo-terminal and mapped to "COM 1", so the
# program finds it within seconds; closing the program stops the simulator.
# RQ7CFG_NO_SIM=1 starts the program alone, on the machine's own ports.
#
# The program keeps its settings in the directory it starts in, so it is
# started in a working directory of its own (RQ7CFG_WORKDIR, default
# ~/rq7cfg-work), never in the source tree. The shipped language file is
# put there when the directory has none.
#
# RQ7CFG_PIDFILE names a file that gets the program's process id, so a
# script that started it can end this copy and no other.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
bash scripts/setup.sh build
work="${RQ7CFG_WORKDIR:-$HOME/rq7cfg-work}"
mkdir -p "$work"
# The shipped language file (Language, Change), never over the user's own.
[ -e "$work/Own2-rq7cfg.txt" ] || cp "$src/data/Own2-rq7cfg.txt" "$work/"

device_attached() { compgen -G "/dev/ttyUSB*" >/dev/null || compgen -G "/dev/ttyACM*" >/dev/null; }

if [ "${RQ7CFG_NO_SIM:-}" = 1 ] || device_attached; then
  cd "$work"
  [ -z "${RQ7CFG_PIDFILE:-}" ] || echo "$$" >"$RQ7CFG_PIDFILE"
  exec "$src/build/rq7cfg"
fi

simout=$(mktemp)
"$src/build/sim/rq7sim" >"$simout" 2>&1 &
simpid=$!
trap 'kill "$simpid" 2>/dev/null || true; wait "$simpid" 2>/dev/null || true; rm -f "$simout"' EXIT
path=""
for _ in $(seq 1 100); do
  path=$(head -n 1 "$simout" 2>/dev/null || true)
  [ -n "$path" ] && break
  kill -0 "$simpid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$path" ]; then
  echo "The device simulator did not start:" >&2
  cat "$simout" >&2
  exit 1
fi
echo "Simulated RQ7100 on $path (COM 1)"
export RQ7CFG_COM1="$path"
cd "$work"
# A subshell that becomes the program: its id is the program's, and the
# program stays in the foreground.
(
  [ -z "${RQ7CFG_PIDFILE:-}" ] || echo "$BASHPID" >"$RQ7CFG_PIDFILE"
  exec "$src/build/rq7cfg"
)
