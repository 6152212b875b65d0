#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal
# build, then a separate build under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash scripts/setup.sh build
(cd build && ctest --output-on-failure -j"$jobs")

bash scripts/setup.sh build-asan -DRQ7_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j"$jobs")
