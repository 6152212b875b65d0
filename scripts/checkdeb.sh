#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), installs it into a fresh
# minimal Debian 12 made by debootstrap, without Recommends, and starts the
# programs there: the package's Depends alone must carry them. The program
# runs on the xcb platform against a virtual X server of this machine, on
# the simulator, started as the desktop entry starts it; a screenshot of
# its main window is saved.
#   scripts/checkdeb.sh [screenshot.png]     (default out/checkdeb.png)
# Needs root (debootstrap, chroot, mounts) and the Debian mirror
# RQ7_DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "checkdeb.sh: needs root for debootstrap and chroot" >&2
  exit 1
fi
shot=$(realpath -m "${1:-out/checkdeb.png}")
mirror="${RQ7_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

deb=$(RQ7_EXTRA_PACKAGES="debootstrap x11-utils ${RQ7_EXTRA_PACKAGES:-}" bash scripts/package.sh)
version=$(dpkg-deb -f "$deb" Version)
echo "== package $deb (version $version)"

root=$(mktemp -d /tmp/rq7deb12.XXXXXX)
chmod 755 "$root"
mounts=()
chroot_pids() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
  true
}
cleanup() {
  # Nothing of the chroot may still hold the host's /dev when it is removed.
  for _ in 1 2 3 4 5; do
    pids=$(chroot_pids)
    [ -z "$pids" ] && break
    kill $pids 2>/dev/null || true
    sleep 0.5
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" || true; done
  if grep -q " $root/" /proc/mounts; then
    echo "checkdeb.sh: $root still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
# A real installation also follows the point releases and security updates.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
for m in proc dev dev/pts; do
  if [ "$m" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind "/$m" "$root/$m"; fi
  mounts+=("$root/$m")
done

echo "== apt-get install --no-install-recommends ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
in_root dpkg -s rq7cfg | grep -E '^(Status|Version|Depends|Recommends):'

echo "== rq7cfg --version; rq7sim --version"
got=$(in_root rq7cfg --version)
echo "$got"
[ "$got" = "rq7cfg $version" ] || { echo "checkdeb.sh: expected 'rq7cfg $version'" >&2; exit 1; }
in_root rq7sim --version

echo "== offscreen start in /tmp/w (runs until the time-out: exit 124)"
in_root mkdir -p /tmp/w
rc=0
in_root env QT_QPA_PLATFORM=offscreen timeout 5 rq7cfg --workdir /tmp/w >/dev/null 2>&1 || rc=$?
echo "exit $rc"
[ "$rc" = 124 ] || { echo "checkdeb.sh: the program ended by itself" >&2; exit 1; }

echo "== xcb start by a desktop user as the desktop entry does, on the simulator"
in_root useradd --create-home --shell /bin/bash rq7user
mkdir -p "$root/tmp/.X11-unix" "$(dirname "$shot")"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/rq7cfg.desktop")
export root shot exec_line
xvfb-run -a -s "-screen 0 1000x760x24" bash -c '
  set -euo pipefail
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  trap "umount \"\$root/tmp/.X11-unix\"" EXIT
  install -m 644 "$XAUTHORITY" "$root/tmp/Xauthority"
  # chroot, setpriv and env each exec the next, so $! is the program itself.
  as_user=(chroot "$root" setpriv --reuid=rq7user --regid=rq7user --init-groups env -i PATH=/usr/bin:/bin HOME=/home/rq7user LANG=C.UTF-8)
  "${as_user[@]}" rq7sim --seed 3 >"$root/tmp/sim.out" 2>&1 &
  simpid=$!
  for _ in $(seq 100); do [ -s "$root/tmp/sim.out" ] && break; sleep 0.1; done
  pts=$(head -n 1 "$root/tmp/sim.out")
  echo "simulator on $pts"
  "${as_user[@]}" DISPLAY="$DISPLAY" XAUTHORITY=/tmp/Xauthority QT_QPA_PLATFORM=xcb RQ7CFG_COM1="$pts" \
    $exec_line >"$root/tmp/app.out" 2>&1 &
  apppid=$!
  shown=""
  for _ in $(seq 300); do
    kill -0 "$apppid" 2>/dev/null || break
    for id in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"RQ7CFG Software for  RQ7100\": (\"rq7cfg\".*/\1/p"); do
      xwininfo -id "$id" | grep -q "Map State: IsViewable" && shown=$id
    done
    [ -n "$shown" ] && break
    sleep 0.1
  done
  # Live values arrive a few seconds after the window shows.
  [ -z "$shown" ] || { sleep 6; import -window root "$shot"; }
  kill "$apppid" "$simpid" 2>/dev/null || true
  wait || true
  if [ -z "$shown" ]; then
    echo "checkdeb.sh: the main window did not show; the program said:" >&2
    cat "$root/tmp/app.out" >&2
    exit 1
  fi
  echo "main window $shown is viewable; screenshot $shot"
'
in_root ls -l /home/rq7user/rq7cfg-work
[ -f "$root/home/rq7user/rq7cfg-work/Own2-rq7cfg.txt" ] ||
  { echo "checkdeb.sh: --desktop did not copy the shipped language file" >&2; exit 1; }
echo "checkdeb.sh: the package installs and runs on a fresh Debian 12"
