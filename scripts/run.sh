#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
# The program keeps its settings in the directory it starts in, so it is
# started in a working directory of its own (RQ7CFG_WORKDIR, default
# ~/rq7cfg-work), never in the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
bash scripts/setup.sh build
work="${RQ7CFG_WORKDIR:-$HOME/rq7cfg-work}"
mkdir -p "$work"
cd "$work"
exec "$src/build/rq7cfg"
