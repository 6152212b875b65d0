#!/usr/bin/env bash
# The include check on small trees: includes down pass; one upward, one
# sideways or from a folder without a place fails and names the file.
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

tree() { # folder:include ... written as src/<folder>/f.cpp
  rm -rf "$tmp/src"
  for e in "$@"; do
    mkdir -p "$tmp/src/${e%%:*}"
    [[ $e == *:* ]] && echo "#include \"${e#*:}/x.h\"" >>"$tmp/src/${e%%:*}/f.cpp"
  done
  return 0
}
expect() { # pass|fail, text the failure must name, case
  local out rc
  out=$(bash "$check" "$tmp/src" 2>&1)
  rc=$?
  if [[ $1 == pass && $rc -ne 0 ]] || [[ $1 == fail && $rc -eq 0 ]] || [[ -n $2 && $out != *"$2"* ]]; then
    echo "FAIL: $3 (exit $rc): $out"
    fails=$((fails + 1))
  fi
}

tree app link:app tables:app measure:tables measure:link trend:measure trend:charts charts:tables program:trend program:app
expect pass "" "every include down"
tree app measure:app trend:measure measure:trend
expect fail "src/measure/f.cpp" "measure includes trend"
tree app tables:app menusetup:tables
expect fail "src/menusetup/f.cpp" "sideways within a rank"
tree app link:app
echo '#include "program/x.h"' >"$tmp/src/app/g.h"
expect fail "src/app/g.h" "the lowest folder includes the highest"
tree app newroom:app
expect fail "src/newroom has no place" "a folder without a place"
tree app trend:gone
expect fail "gone/" "an include of a folder without a place"

((fails == 0)) && echo "include order: all cases as expected"
exit $((fails > 0))
