#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop finds
# the program: the binary, a valid .desktop entry and the icon at each size,
# with its AppStream data, manual page and licence beside it, and quorbel-hex
# beside it.  The Debian package is checked by check_package.sh and
# package_install_test.sh.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

status=0
for file in bin/quorbel bin/quorbel-hex share/applications/quorbel.desktop \
            share/icons/hicolor/16x16/apps/quorbel.png \
            share/icons/hicolor/32x32/apps/quorbel.png \
            share/icons/hicolor/48x48/apps/quorbel.png \
            share/metainfo/org.example.quorbel.metainfo.xml share/man/man1/quorbel.1.gz \
            share/doc/quorbel/copyright; do
  if [ -e "$prefix/$file" ]; then echo "ok   - $file"; else echo "FAIL - $file missing"; status=1; fi
done
for program in quorbel quorbel-hex; do
  [ -x "$prefix/bin/$program" ] || { echo "FAIL - bin/$program is not executable"; status=1; }
done
if [ "$(printf 'ok' | "$prefix/bin/quorbel-hex")" = "6F 6B " ]; then
  echo "ok   - the installed quorbel-hex runs"
else
  echo "FAIL - the installed quorbel-hex does not list \"ok\" as \"6F 6B \""; status=1
fi
if desktop-file-validate "$prefix/share/applications/quorbel.desktop"; then
  echo "ok   - the .desktop entry is valid"
else
  echo "FAIL - the .desktop entry is not valid"; status=1
fi
for size in 16 32 48; do
  if file "$prefix/share/icons/hicolor/${size}x${size}/apps/quorbel.png" | grep -q "$size x $size, 8-bit/color RGBA"; then
    echo "ok   - ${size}px icon is RGBA"
  else
    echo "FAIL - ${size}px icon is not a ${size} x ${size} RGBA image"; status=1
  fi
done
exit $status
