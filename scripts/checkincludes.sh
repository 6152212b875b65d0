#!/usr/bin/env bash
# Fails when the source folders include one another in a cycle: every
# dependency between subsystems must point one way.
set -euo pipefail
cd "$(dirname "$0")/../src"
edges=$(for d in */; do
  d=${d%/}
  grep -ho '#include "[a-z]*/' "$d"/*.h "$d"/*.cpp 2>/dev/null |
    sed 's/#include "\(.*\)\//\1/' | sort -u | grep -vx "$d" | sed "s/^/$d /" || true
done)
echo "$edges" | tsort >/dev/null
echo "no include cycle between the folders of src/"
