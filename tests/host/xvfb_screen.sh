# Sourced by the tests of the real window: an Xvfb screen of a given size on a
# display number Xvfb picks itself, so that runs of other checkouts never meet.
# Expects $work, a private folder. XVFB_ARGS adds options to the server, such
# as an extension turned off.
# shellcheck shell=sh
xvfb_pid=""

# Starts the screen and points DISPLAY at it once it answers; the test ends
# (status 1) when it does not within 30 s, however busy the machine.
start_screen() { # width height
  : >"$work/display"
  # shellcheck disable=SC2086 # the options, one word each
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -noreset -nolisten tcp ${XVFB_ARGS:-} \
    3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n1 "$work/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start"
  exit 1
}

stop_screen() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
