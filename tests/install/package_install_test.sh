#!/usr/bin/env bash
# Installs the Debian package as a user would, on a clean Debian 12 root, and
# checks what the user gets: `apt-get install ./quorbel_<version>_amd64.deb`
# pulls in what the package needs; the window program starts on a virtual
# display, with the window class its menu entry names, and ends with exit
# code 0 on Esc; quorbel-hex, when the package holds it, lists a text and
# reads it back; the menu entry, named after the AppStream id, and its icons
# at every size are in place; a Chinese font for the captions came in; and `apt-get purge quorbel` leaves no file of the package
# behind.
#
# The clean root is made once, by `debootstrap --variant=minbase bookworm`,
# and kept in build-debian-root/ (or $QUORBEL_DEBIAN_ROOT); every run works on
# a fresh copy of it, so the kept root stays clean.  Only when debootstrap
# cannot reach the package archive is the test skipped, and it says so.
#
# Recommends are not installed: Depends alone must be enough to run.
#
# Usage: package_install_test.sh quorbel_<version>_amd64.deb
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../lib/virtual_display.sh"

deb=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
cache=${QUORBEL_DEBIAN_ROOT:-$repo/build-debian-root}
base=$cache/bookworm-minbase
mirror=${QUORBEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
title="Quorbel V1.0 - Falnor"
version=$(dpkg-deb -f "$deb" Version)
passes=0
failures=0

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   - $1"
    passes=$((passes + 1))
  else
    echo "FAIL - $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# The clean root, made once.  A user's Debian has the updates and security
# suites too; a user account runs the program.
mkdir -p "$cache"
if [ ! -e "$base/.complete" ]; then
  echo "Making a clean Debian 12 root in $base (once) ..."
  rm -rf "$base.partial"
  if ! debootstrap --variant=minbase bookworm "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    if grep -q -e "Failed getting release file" -e "Failed getting release signature" \
        "$cache/debootstrap.log"; then
      echo "SKIP - the package install test: debootstrap cannot reach the package archive at $mirror" \
           "(see $cache/debootstrap.log); the package was not installed on a clean root"
      exit 0
    fi
    tail -n 20 "$cache/debootstrap.log"
    echo "FAIL - debootstrap could not make the clean root (log: $cache/debootstrap.log)"
    exit 1
  fi
  suites=("$mirror bookworm main" "$mirror bookworm-updates main"
          "${mirror%/debian}/debian-security bookworm-security main")
  printf 'deb %s\n' "${suites[@]}" >"$base.partial/etc/apt/sources.list"
  chroot "$base.partial" apt-get clean
  chroot "$base.partial" useradd --create-home --uid 1000 --shell /bin/sh user
  mv "$base.partial" "$base"
  touch "$base/.complete"
fi

root=$(mktemp -d "$cache/run.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  umount "$root/tmp/.X11-unix" 2>/dev/null
  umount "$root/proc" 2>/dev/null
  # Never delete through a mount that is still in place.
  if grep -q " $root/" /proc/mounts; then
    echo "left $root in place: something is still mounted in it" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
cp -a "$base/." "$root/"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" "$@"; }
as_user() { chroot --userspec=1000:1000 "$root" env -i HOME=/home/user PATH=/usr/bin:/bin "$@"; }

# 1. apt-get installs the package and what it depends on.
export DEBIAN_FRONTEND=noninteractive
if timeout 600 chroot "$root" apt-get update -q >"$root/tmp/apt.log" 2>&1 &&
   timeout 900 chroot "$root" apt-get install -y -q --no-install-recommends \
       "/tmp/$(basename "$deb")" >>"$root/tmp/apt.log" 2>&1; then
  echo "ok   - apt-get installs the package and $(($(grep -c '^Setting up' "$root/tmp/apt.log") - 1)) packages it needs"
  passes=$((passes + 1))
else
  tail -n 30 "$root/tmp/apt.log"
  echo "FAIL - apt-get could not install the package"
  echo "$passes passed, $((failures + 1)) failed"
  exit 1
fi
check "the installed version" "$version" "$(in_root dpkg-query -W -f='${Version}' quorbel)"
check "the installed files are the package's (dpkg --verify)" "" "$(in_root dpkg --verify quorbel 2>&1)"
mapfile -t owned < <(in_root dpkg -L quorbel)

# 2. The menu entry, its program and its icons.
metainfo=$(printf '%s\n' "${owned[@]}" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')
desktop=/usr/share/applications/$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$root$metainfo").desktop
if desktop-file-validate "$root$desktop" >/dev/null; then
  check "the menu entry is valid" valid valid
else
  check "the menu entry is valid" valid "$(desktop-file-validate "$root$desktop" 2>&1)"
fi
exec_line=$(sed -n 's/^Exec=//p' "$root$desktop")
check "the menu entry's program is on the PATH" "/usr/bin/${exec_line%% *}" \
      "$(as_user sh -c "command -v ${exec_line%% *}")"
icon=$(sed -n 's/^Icon=//p' "$root$desktop")
for size in 16 32 48 64 128; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  check "the menu entry's icon, $size px" "PNG ${size} x ${size}" \
        "$(file -b "$png" 2>&1 | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/PNG \1 x \2/p')"
done
check "the menu entry's icon, scalable" "SVG Scalable Vector Graphics image" \
      "$(file -b "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" 2>&1)"
# The captions are Chinese: without recommended packages a font for them
# still comes in, the first of the package's alternatives, which apt picks.
font_package=$(dpkg-deb -f "$deb" Depends | grep -oE 'fonts-[a-z0-9-]+' | head -n 1)
check "a Chinese font comes in with the package ($font_package)" "install ok installed" \
      "$(in_root dpkg-query -W -f='${Status}' "$font_package" 2>&1)"
chinese_fonts=$(printf '%s\n' $(in_root dpkg -L "$font_package" 2>/dev/null) | grep -cE '\.(ttf|ttc|otf)$')
check "the font package holds font files" yes "$([ "$chinese_fonts" -gt 0 ] && echo yes)"
check "the AppStream data names the menu entry" "$(basename "$desktop")" \
      "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$root$metainfo")"

# 3. quorbel-hex on the command line, when the package holds it.
if [ -e "$root/usr/bin/quorbel-hex" ]; then
  check "quorbel-hex lists 中" "44 36 20 44 30 20 0a" \
        "$(printf '中' | as_user quorbel-hex | od -An -tx1 | xargs)"
  check "quorbel-hex -r reads the listing back" "中" "$(printf 'D6 D0 ' | as_user quorbel-hex -r)"
  version_line=$(as_user quorbel-hex --version)
  check "quorbel-hex --version names $version" yes "$([[ $version_line == *"$version"* ]] && echo yes)"
else
  echo "skip - quorbel-hex: the package does not hold it"
fi

# 4. The window program, as the user, on a virtual display that the root
# reaches through its X socket folder.  Esc ends it with exit code 0.
work=$(mktemp -d)
start_virtual_display "$work"
pids+=("$virtual_display_pid")
display="$virtual_display"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mount -o remount,bind,ro "$root/tmp/.X11-unix"
as_user DISPLAY="$display" quorbel >"$work/log" 2>&1 &
app=$!
pids+=($app)
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
check "quorbel shows its window" yes "${window:+yes}"
# An X11 desktop matches a window to its menu entry by the window's class,
# which the entry names: its file name is the AppStream id, not the program's.
check "the window's class is the one the menu entry names" \
      "$(sed -n 's/^StartupWMClass=//p' "$root$desktop")" \
      "$([ -n "$window" ] && DISPLAY=$display xprop -id "$window" WM_CLASS |
         sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')"
if [ -n "$window" ]; then
  DISPLAY=$display xdotool windowfocus --sync "$window" key Escape
fi
code=running
for _ in $(seq 100); do
  if ! kill -0 "$app" 2>/dev/null; then
    code=0
    wait "$app" || code=$?
    break
  fi
  sleep 0.1
done
check "Esc ends quorbel with exit code 0" 0 "$code"
[ "$code" == 0 ] || sed 's/^/  | /' "$work/log"
rm -rf "$work"

# 5. Purged, the package leaves nothing behind: none of its files, none of
# its folders that no other package shares, no file that names it.
if timeout 300 chroot "$root" apt-get purge -y -q quorbel >"$root/tmp/purge.log" 2>&1; then
  check "apt-get purge quorbel" done done
else
  check "apt-get purge quorbel" done "failed: $(tail -n 5 "$root/tmp/purge.log")"
fi
left=()
for path in "${owned[@]}"; do
  [ "$path" == /. ] && continue
  if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
    # A folder stays while another package owns it.
    in_root dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path/")
  elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
    left+=("$path")
  fi
done
check "no file or folder of the package is left" "" "${left[*]}"
check "no file naming quorbel is left" "" \
      "$(cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp \) -prune -o -iname '*quorbel*' -print)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
