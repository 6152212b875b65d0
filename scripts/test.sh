#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal
# build, then the same build again under a German and a French desktop's
# locale (a decimal comma; the French one also groups digits by spaces),
# then a separate build under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

bash scripts/setup.sh build
(cd build && ctest --output-on-failure -j"$jobs")
for l in de_DE.UTF-8 fr_FR.UTF-8; do
  echo "Tests under $l"
  (cd build && LANG=$l LC_ALL=$l ctest --output-on-failure -j"$jobs")
done

bash scripts/setup.sh build-asan -DRQ7_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j"$jobs")
