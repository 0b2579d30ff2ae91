# A private X session for tests, benchmarks and running without a display:
# Xvfb on a free display number, openbox as window manager and trayer as tray
# host. Source this file, then:
#
#   gui_env_start [WxH] [--two-monitors [WxH]] [--without-shared-memory] [--without-tray]
#   ... ; gui_env_stop
#
# One monitor of the first size (default 1920x1080). --two-monitors splits
# the screen into two RandR monitors side by side, LEFT of the first size
# (primary, at 0,0) and RIGHT of the second (default 1280x1024, at the left
# one's width), both at 96 dots per inch; the screen is as wide as both and as
# high as the higher. --without-shared-memory starts Xvfb without MIT-SHM, as
# a server on another machine would be. --without-tray starts no tray host,
# as a desktop without a panel has none.

# The millimetres of a length of pixels at 96 dots per inch.
gui_env_millimetres() {
  echo $((($1 * 254 + 480) / 960))
}

gui_env_start() {
  local sizes=() two_monitors=0 xvfb_options=() tray=1
  while [ $# -gt 0 ]; do
    case "$1" in
      --two-monitors) two_monitors=1 ;;
      --without-tray) tray=0 ;;
      --without-shared-memory) xvfb_options+=(-extension MIT-SHM) ;;
      [0-9]*x[0-9]*) sizes+=("$1") ;;
      *) echo "gui_env_start: unknown argument $1" >&2; return 2 ;;
    esac
    shift
  done
  local left=${sizes[0]:-1920x1080} right=${sizes[1]:-1280x1024}
  local lw=${left%x*} lh=${left#*x} rw=${right%x*} rh=${right#*x}
  local geom=$left
  if [ $two_monitors = 1 ]; then geom="$((lw + rw))x$((lh > rh ? lh : rh))"; fi
  GUI_ENV_DIR=$(mktemp -d)
  # Xvfb picks a free display and writes its number to fd 9. -noreset keeps
  # monitors set with xrandr when the last client disconnects.
  Xvfb -displayfd 9 -screen 0 "${geom}x24" -nolisten tcp -noreset "${xvfb_options[@]}" \
       9>"$GUI_ENV_DIR/display" >"$GUI_ENV_DIR/xvfb.log" 2>&1 &
  echo $! >"$GUI_ENV_DIR/xvfb.pid"
  local _
  for _ in $(seq 200); do [ -s "$GUI_ENV_DIR/display" ] && break; sleep 0.05; done
  if [ ! -s "$GUI_ENV_DIR/display" ]; then
    echo "kelvra: Xvfb did not start:" >&2; cat "$GUI_ENV_DIR/xvfb.log" >&2; return 1
  fi
  export DISPLAY=":$(head -n1 "$GUI_ENV_DIR/display")"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  # A key held by a test repeats at the server's pace while a busy machine
  # delays the client, and a repeat's release read on its own looks like the
  # key let go: no repeats, so that a held key stays held.
  xset r off
  if [ $two_monitors = 1 ]; then
    xrandr --setmonitor LEFT "$lw/$(gui_env_millimetres "$lw")x$lh/$(gui_env_millimetres "$lh")+0+0" screen >/dev/null
    xrandr --setmonitor RIGHT "$rw/$(gui_env_millimetres "$rw")x$rh/$(gui_env_millimetres "$rh")+$lw+0" none >/dev/null
  fi
  openbox >"$GUI_ENV_DIR/openbox.log" 2>&1 &
  echo $! >"$GUI_ENV_DIR/openbox.pid"
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05
  done
  if [ $tray = 1 ]; then
    trayer --edge top --align right --widthtype request --height 24 --SetDockType true --expand false \
           >"$GUI_ENV_DIR/trayer.log" 2>&1 &
    echo $! >"$GUI_ENV_DIR/trayer.pid"
    timeout 5 xdotool search --sync --classname trayer >/dev/null 2>&1 || true
  fi
  export XDG_RUNTIME_DIR="$GUI_ENV_DIR/xdg"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # No session bus here: stops libdbus from starting one per display.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
}

gui_env_stop() {
  [ -n "${GUI_ENV_DIR:-}" ] || return 0
  local p
  for p in trayer openbox xvfb; do
    if [ -f "$GUI_ENV_DIR/$p.pid" ]; then
      kill "$(cat "$GUI_ENV_DIR/$p.pid")" 2>/dev/null || true
      wait "$(cat "$GUI_ENV_DIR/$p.pid")" 2>/dev/null || true
    fi
  done
  rm -rf "$GUI_ENV_DIR"
  GUI_ENV_DIR=
}
