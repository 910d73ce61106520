#!/usr/bin/env bash
# Lintian on a Debian package, as an ordinary user where there is one
# (lintian warns against running as root), failing on any error or warning;
# informational tags are shown and do not fail it.  The user starts in a
# folder of its own, readable by all, so that the check works from any
# folder the caller is in, such as a root user's home folder of mode 700.
# Usage: lintian_check.sh PACKAGE.deb
set -euo pipefail

deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$deb" "$work/"
chmod 644 "$work/$(basename "$deb")"
lintian=(lintian --fail-on error,warning --display-info --pedantic "$work/$(basename "$deb")")
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then lintian=(runuser -u nobody -- "${lintian[@]}"); fi
cd "$work"
exec "${lintian[@]}"
