#!/usr/bin/env bash
# Installs what is missing from Debian's packages, then configures and builds.
#   scripts/setup.sh [build-dir] [cmake options...]
# Nothing is installed when every package is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev
  libgl-dev libglx-dev libopengl-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick
  fonts-liberation poppler-utils
  # Export: workbooks, chart pictures, and the readers the tests check them with.
  libxlsxwriter-dev zlib1g-dev qt6-svg-dev python3-openpyxl librsvg2-bin
  # The install check and the Debian package (scripts/package.sh).
  desktop-file-utils groff-base
  dpkg-dev file
  # The tests run once more under a German and a French desktop's locale.
  locales
)

# The benchmarks add what they compare against (RQ7_EXTRA_PACKAGES).
read -r -a extra <<< "${RQ7_EXTRA_PACKAGES:-}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${PACKAGES[@]}" "${extra[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the suite's comma-decimal runs use, made when missing.
for l in de_DE fr_FR; do
  locale -a | grep -ix "$l.utf-\?8" >/dev/null || $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
done

BUILD_DIR="${1:-build}"
shift || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
if [ "${RQ7_CONFIGURE_ONLY:-}" != 1 ]; then cmake --build "$BUILD_DIR" -j"$(nproc)"; fi
