#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop finds
# the program: the binary, a valid .desktop entry and the icon at each size,
# with its AppStream data, manual page and licence beside it, and quorbel-hex
# beside it.  The entry and the icon are named after the AppStream id, the
# entry has its Chinese name and comment, and the program gives that id as
# its desktop file name: on Wayland (weston, headless) its window's app id
# is the entry's name, which is how a compositor matches a window to its
# entry.  The Debian package is checked by check_package.sh and
# package_install_test.sh.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail

prefix=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$prefix"
}
trap cleanup EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

status=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; status=1; }
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then ok "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

metainfo=$prefix/share/metainfo/org.example.quorbel.metainfo.xml
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo" 2>/dev/null || true)
check "the AppStream id" org.example.quorbel "$id"
desktop=$prefix/share/applications/$id.desktop
for file in bin/quorbel bin/quorbel-hex "share/applications/$id.desktop" \
            "share/icons/hicolor/16x16/apps/$id.png" \
            "share/icons/hicolor/32x32/apps/$id.png" \
            "share/icons/hicolor/48x48/apps/$id.png" \
            "share/icons/hicolor/64x64/apps/$id.png" \
            "share/icons/hicolor/128x128/apps/$id.png" \
            "share/icons/hicolor/scalable/apps/$id.svg" \
            share/metainfo/org.example.quorbel.metainfo.xml share/man/man1/quorbel.1.gz \
            share/doc/quorbel/copyright; do
  if [ -e "$prefix/$file" ]; then ok "$file"; else fail "$file missing"; fi
done
for program in quorbel quorbel-hex; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
check "nothing else in share/applications" "$id.desktop" "$(ls "$prefix/share/applications" | xargs)"
if [ "$(printf 'ok' | "$prefix/bin/quorbel-hex")" = "6F 6B " ]; then
  ok "the installed quorbel-hex runs"
else
  fail "the installed quorbel-hex does not list \"ok\" as \"6F 6B \""
fi
if desktop-file-validate "$desktop"; then
  ok "the .desktop entry is valid"
else
  fail "the .desktop entry is not valid"
fi
for size in 16 32 48 64 128; do
  if file "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size, 8-bit/color RGBA"; then
    ok "${size}px icon is RGBA"
  else
    fail "${size}px icon is not a ${size} x ${size} RGBA image"
  fi
done
check "the scalable icon is SVG" "SVG Scalable Vector Graphics image" \
      "$(file -b "$prefix/share/icons/hicolor/scalable/apps/$id.svg")"

# The entry's keys: the icon by the id, and each text in Chinese beside
# the English one.
key() { sed -n "s/^$1=//p" "$desktop" 2>/dev/null; }
check "the entry's icon is named after the AppStream id" "$id" "$(key Icon)"
check "the AppStream data launches the entry" "$id.desktop" \
      "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")"
for field in Name Comment; do
  value=$(key "$field\[zh_CN\]")
  check "the entry has ${field}[zh_CN] beside $field" yes "$([ -n "$value" ] && [ -n "$(key "$field")" ] && echo yes)"
done
check "Comment[zh_CN] is Chinese" yes "$(key 'Comment\[zh_CN\]' | LC_ALL=C.UTF-8 grep -qP '\p{Han}' && echo yes)"

# The window's app id on Wayland: the installed program on a headless
# weston, whose requests WAYLAND_DEBUG writes out.  Bounded waits, against
# a hang only.
runtime=$prefix/runtime
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-quorbel --idle-time=0 \
  >"$prefix/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$runtime/wayland-quorbel" ] && break; sleep 0.1; done
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-quorbel QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client "$prefix/bin/quorbel" >"$prefix/quorbel.log" 2>&1 &
pids+=($!)
app_id=
for _ in $(seq 300); do
  app_id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$prefix/quorbel.log" | head -n 1)
  [ -n "$app_id" ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
check "on Wayland the window's app id is the entry's name" "$id" "$app_id"
[ -n "$app_id" ] || { tail -n 5 "$prefix/weston.log"; grep -v '^\[' "$prefix/quorbel.log" | tail -n 5; }
exit $status
