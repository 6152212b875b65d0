#!/usr/bin/env bash
# Builds the Debian package of rq7cfg and rq7sim in build-pkg (Release, no
# tests, no benchmarks). Standard output is only the path of the .deb.
#   scripts/package.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-pkg}"
RQ7_CONFIGURE_ONLY=1 bash scripts/setup.sh "$BUILD_DIR" \
  -DCMAKE_BUILD_TYPE=Release -DRQ7_BUILD_TESTS=OFF -DRQ7_BUILD_BENCH=OFF >&2
cmake --build "$BUILD_DIR" -j"$(nproc)" >&2
rm -f "$BUILD_DIR"/*.deb
(cd "$BUILD_DIR" && cpack -G DEB) >&2
debs=("$BUILD_DIR"/*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "package.sh: cpack made no .deb in $BUILD_DIR" >&2
  exit 1
fi
realpath "${debs[0]}"
