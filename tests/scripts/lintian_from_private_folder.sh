#!/usr/bin/env bash
# The package check's lintian step runs lintian as another user.  Started
# from a folder of mode 700 (a root user's home folder, where a clone
# usually lies), that user must still find a folder to work in: lintian
# must read the package and give its verdict, not stop at the folder.
# A small package of a single file, made here, is enough to see it read.
# Usage: lintian_from_private_folder.sh <source folder>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: only root runs lintian as another user"
  exit 77
fi
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 700 "$private"

mkdir -p "$private/pkg/DEBIAN" "$private/pkg/usr/share/doc/probe"
cat > "$private/pkg/DEBIAN/control" <<'CONTROL'
Package: probe
Version: 1.0
Architecture: all
Maintainer: Probe <probe@example.invalid>
Description: a package for the lintian step to read
 It holds one file.
CONTROL
echo probe > "$private/pkg/usr/share/doc/probe/README"
dpkg-deb --root-owner-group --build "$private/pkg" "$private/probe_1.0_all.deb" >/dev/null

cd "$private"
status=0
output=$("$source_dir/tests/install/lintian_check.sh" probe_1.0_all.deb 2>&1) || status=$?
if grep -qiE "can't cd|permission denied" <<<"$output"; then
  echo "FAIL: lintian could not work from a folder of mode 700 (exit $status):" >&2
  echo "$output" >&2
  exit 1
fi
# The package lacks a copyright file: lintian read it only if it says so.
if ! grep -q "no-copyright-file" <<<"$output"; then
  echo "FAIL: lintian gave no verdict on the package (exit $status):" >&2
  echo "$output" >&2
  exit 1
fi
echo "ok: lintian read the package from a folder of mode 700"
