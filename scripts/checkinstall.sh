#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that every file is
# where the desktop entry, the icon theme and man look for it, and that
# nothing else is installed. Fails with a list of what is wrong.
#   scripts/checkinstall.sh BUILD_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/checkinstall.sh BUILD_DIR" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
for tool in cmake identify desktop-file-validate groff; do
  command -v "$tool" >/dev/null || { echo "checkinstall: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

problems=()
bad() { problems+=("$*"); }

icon_sizes=(16 24 32 48 64 128 256)
expected=(
  bin/rq7cfg bin/rq7sim
  share/applications/rq7cfg.desktop
  share/rq7cfg/Own2-rq7cfg.txt
  share/man/man1/rq7cfg.1.gz share/man/man1/rq7sim.1.gz
)
for s in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/rq7cfg.png"); done

# Exactly these files: no tests, benchmarks, build tools or static libraries.
extra=$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort))
[ -z "$extra" ] || bad "installed but not expected: $(echo $extra)"
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || bad "missing: $f"
done

for exe in rq7cfg rq7sim; do
  [ -x "$prefix/bin/$exe" ] || bad "not executable: bin/$exe"
done

# The desktop entry: valid without a single warning or hint; its program is
# one of ours in bin/, its icon a themed name with a PNG at every size.
entry="$prefix/share/applications/rq7cfg.desktop"
if [ -f "$entry" ]; then
  out=$(desktop-file-validate "$entry" 2>&1) || bad "desktop-file-validate failed"
  [ -z "$out" ] || bad "desktop-file-validate: $out"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  program=${exec_line%% *}
  [ -n "$program" ] && [ -x "$prefix/bin/$program" ] || bad "Exec= names '$program', not a program in bin/"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  case "$icon" in
    "" | */* | *.png) bad "Icon= must be a theme name without path or suffix, not '$icon'" ;;
    *)
      for s in "${icon_sizes[@]}"; do
        png="$prefix/share/icons/hicolor/${s}x${s}/apps/$icon.png"
        [ -f "$png" ] || { bad "icon '$icon' has no ${s}x${s} PNG"; continue; }
        got=$(identify -format '%m %w %h\n' "$png" 2>&1 | head -n 1) || true
        [ "$got" = "PNG $s $s" ] || bad "${s}x${s}/apps/$icon.png is '$got', not a ${s}x${s} PNG"
      done
      ;;
  esac
fi

# "rq7cfg --desktop" takes the language file from <bin>/../share/rq7cfg.
lang="$prefix/bin/../share/rq7cfg/Own2-rq7cfg.txt"
if [ -f "$lang" ] && ! cmp -s "$lang" "$src/data/Own2-rq7cfg.txt"; then
  bad "share/rq7cfg/Own2-rq7cfg.txt differs from data/Own2-rq7cfg.txt"
fi

# Manual pages: gzip that man reads, and troff without a warning.
for page in rq7cfg rq7sim; do
  gz="$prefix/share/man/man1/$page.1.gz"
  [ -f "$gz" ] || continue
  if ! text=$(gzip -dc "$gz" 2>&1); then
    bad "$page.1.gz does not decompress"
    continue
  fi
  grep -q "^\.TH ${page^^} 1 " <<<"$text" || bad "$page.1.gz has no '.TH ${page^^} 1' title"
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 <<<"$text" 2>&1) || bad "groff failed on $page.1.gz"
  [ -z "$warnings" ] || bad "$page.1.gz: $warnings"
done

if [ ${#problems[@]} -gt 0 ]; then
  echo "checkinstall: FAILED for the install of $build:" >&2
  printf '  %s\n' "${problems[@]}" >&2
  exit 1
fi
echo "checkinstall: ${#expected[@]} files in place, desktop entry and manual pages clean"
