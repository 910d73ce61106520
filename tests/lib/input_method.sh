# A real input method for the tests that type Chinese into a real window,
# sourced by them: start_input_method FOLDER starts ibus with its Pinyin
# engine (libpinyin) on the current display and session bus, for Qt
# programs through ibus's own protocol and for X programs (Wine) through
# XIM, and waits until the engine is the current one (at most ten seconds).
# It sets input_method_pid (for the caller's cleanup) and exports what
# programs read to find it.  FOLDER is the caller's scratch folder: ibus
# keeps its settings and its user dictionary there, not in the user's home.
# Returns non-zero when ibus or its engine did not come up.
start_input_method() {
  export HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_CACHE_HOME="$1/home/.cache"
  mkdir -p "$HOME"
  # No panel: the candidate list is the panel's window, and the tests read
  # what the program shows and tells the input method, not that window.
  ibus-daemon --xim --panel=disable --replace >"$1/ibus-log" 2>&1 &
  input_method_pid=$!
  export QT_IM_MODULE=ibus GTK_IM_MODULE=ibus XMODIFIERS=@im=ibus
  for _ in $(seq 50); do ibus engine >/dev/null 2>&1 && break; sleep 0.2; done
  # The engine starts on its first use, and may not take the first call.
  for _ in $(seq 50); do
    ibus engine libpinyin >/dev/null 2>&1 || true
    [ "$(ibus engine 2>/dev/null)" = libpinyin ] && return 0
    sleep 0.2
  done
  return 1
}
