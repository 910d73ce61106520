#!/usr/bin/env bash
# A start-up that cannot reach a display ends as a failed start-up: exit code
# 255 (-1), and on standard error "载入启动窗口失败" in the locale's encoding
# with the reason on the next line.  Never Qt's abort (134).
# Usage: startup_without_display.sh PATH_TO_QUORBEL
set -uo pipefail
program=$(realpath "$1")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A locale whose encoding is code page 936, when one can be made here.
gbk_locale=
if locale -a 2>/dev/null | grep -qi '^zh_CN\.gbk$'; then
  gbk_locale=zh_CN.GBK
elif [ "$(id -u)" -eq 0 ] && localedef -i zh_CN -f GBK zh_CN.GBK 2>/dev/null; then
  gbk_locale=zh_CN.GBK
fi

# case NAME LOCALE ENCODING REASON_PATTERN env-settings...
case_() {
  local name=$1 loc=$2 encoding=$3 reason=$4
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG="$loc" LC_ALL="$loc" "$@" \
      "$program" >"$work/out" 2>"$work/err" </dev/null
  local code=$?
  local first second
  first=$(sed -n 1p "$work/err" | iconv -f "$encoding" -t UTF-8 2>/dev/null)
  second=$(sed -n 2p "$work/err")
  if [ "$code" -eq 255 ] && [ "$first" = "载入启动窗口失败" ] && [[ "$second" =~ $reason ]]; then
    echo "ok   - $name"
  else
    echo "FAIL - $name: exit $code, standard error:"
    sed 's/^/  | /' "$work/err" | head -n 20
    failures=$((failures + 1))
  fi
}

case_ "no display, UTF-8 locale" C.UTF-8 UTF-8 "no display"
case_ "a display that cannot be opened, UTF-8 locale" C.UTF-8 UTF-8 'display ":57" cannot be opened' DISPLAY=:57
case_ "a display that cannot be opened, explicitly on X" C.UTF-8 UTF-8 'display ":57" cannot be opened' \
      DISPLAY=:57 QT_QPA_PLATFORM=xcb
if [ -n "$gbk_locale" ]; then
  case_ "no display, a code page 936 locale" "$gbk_locale" GBK "no display"
  case_ "a display that cannot be opened, a code page 936 locale" "$gbk_locale" GBK \
        'display ":57" cannot be opened' DISPLAY=:57
else
  echo "skip - no code page 936 locale here (localedef needs root)"
fi
exit $((failures > 0))
