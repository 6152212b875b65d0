#!/usr/bin/env bash
# Fails when a source folder includes one above it in the order below, or
# when the folders include one another in a cycle: every dependency between
# subsystems points one way, down. A new folder needs its place here.
# Usage: checkincludes.sh [source folder, src/ by default]
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

# Lower numbers lie lower; a folder may include only folders below its own.
declare -A rank=(
  [app]=0
  [link]=1
  [tables]=2 [menusetup]=2
  [charts]=3 [langtool]=3
  [logger]=4
  [measure]=5
  [export]=6 [trend]=6
  [program]=7
)

edges=$(for d in */; do
  d=${d%/}
  grep -ho '#include "[a-z]*/' "$d"/*.h "$d"/*.cpp 2>/dev/null |
    sed 's/#include "\(.*\)\//\1/' | sort -u | grep -vx "$d" | sed "s/^/$d /" || true
done)

bad=0
for d in */; do
  d=${d%/}
  if [[ -z ${rank[$d]+set} ]]; then
    echo "src/$d has no place in the folder order of checkincludes.sh" >&2
    bad=1
  fi
done
while read -r from to; do
  [[ -n $from ]] || continue
  if [[ -z ${rank[$to]+set} ]]; then
    echo "src/$from includes $to/, which is no folder of the order" >&2
    bad=1
  elif [[ -n ${rank[$from]+set} ]] && ((rank[$to] >= rank[$from])); then
    echo "src/$from includes $to/, which is not below it:" >&2
    grep -ln "#include \"$to/" "$from"/*.h "$from"/*.cpp 2>/dev/null | sed "s|^|  src/|" >&2 || true
    bad=1
  fi
done <<<"$edges"
((bad == 0)) || exit 1

echo "$edges" | tsort >/dev/null
echo "every include between the folders of src/ points down, no cycle"
