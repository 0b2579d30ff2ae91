# A private X session for tests and for running without a display:
# Xvfb on a free display number, openbox as window manager and trayer as tray
# host. Source this file, then: gui_env_start [WxH] [--two-monitors] ; ... ;
# gui_env_stop
#
# --two-monitors splits the screen into two monitors side by side, LEFT
# 1920x1080 (primary) and RIGHT 1280x1024 at x 1920; the geometry is then
# at least 3200x1080.

gui_env_start() {
  local geom=${1:-1920x1080} mode=${2:-}
  if [ "$mode" = --two-monitors ] && [ "$geom" = 1920x1080 ]; then geom=3200x1080; fi
  GUI_ENV_DIR=$(mktemp -d)
  # Xvfb picks a free display and writes its number to fd 9. -noreset keeps
  # monitors set with xrandr when the last client disconnects.
  Xvfb -displayfd 9 -screen 0 "${geom}x24" -nolisten tcp -noreset \
       9>"$GUI_ENV_DIR/display" >"$GUI_ENV_DIR/xvfb.log" 2>&1 &
  echo $! >"$GUI_ENV_DIR/xvfb.pid"
  local _
  for _ in $(seq 200); do [ -s "$GUI_ENV_DIR/display" ] && break; sleep 0.05; done
  if [ ! -s "$GUI_ENV_DIR/display" ]; then
    echo "kelvra: Xvfb did not start:" >&2; cat "$GUI_ENV_DIR/xvfb.log" >&2; return 1
  fi
  export DISPLAY=":$(head -n1 "$GUI_ENV_DIR/display")"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  if [ "$mode" = --two-monitors ]; then
    xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null
    xrandr --setmonitor RIGHT 1280/339x1024/271+1920+0 none >/dev/null
  fi
  openbox >"$GUI_ENV_DIR/openbox.log" 2>&1 &
  echo $! >"$GUI_ENV_DIR/openbox.pid"
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05
  done
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true --expand false \
         >"$GUI_ENV_DIR/trayer.log" 2>&1 &
  echo $! >"$GUI_ENV_DIR/trayer.pid"
  timeout 5 xdotool search --sync --classname trayer >/dev/null 2>&1 || true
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
