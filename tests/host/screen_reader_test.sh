#!/bin/sh
# The game by ear: the real game under Xvfb with the Orca screen reader on a
# session and accessibility bus of their own, its speech synthesised into a
# silent PulseAudio sink and written to Orca's debug log, which
# screen_reader_session.py reads back after each thing it does.
# Everything it starts carries its private runtime folder and is stopped by
# that at the end, whatever way the session ended; nothing else is touched: an
# Orca already running for the user, stood for here by a process of that name,
# must still run afterwards.
# Skips, saying so, where the accessibility bus or the screen reader is missing.
set -u
game=$(readlink -f "$1")
rules=$(readlink -f "$2")
here=$(dirname "$(readlink -f "$0")")
python=/usr/bin/python3
skip() { echo "SKIP: $*"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -x /usr/bin/orca ] || skip "orca is not installed"
command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is not installed"
command -v pulseaudio >/dev/null || skip "pulseaudio is not installed"

work=$(mktemp -d)
# A home of the session's own: Orca's settings, the sound server's and the
# game's (keys, colour marks) are made fresh there and never touch the user's.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$work/game"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb_pid=""
users_orca=""
# The processes of the session, known by a mark in their environment that only
# the session's bus passes on: the speech server and the sound server among
# them, wherever they went.
mark="HEXHIVE_SCREEN_READER_RUN=$work"
ours() {
  for environ in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "$mark"; then
      pid=${environ#/proc/}
      echo "${pid%/environ}"
    fi
  done
}
stop_ours() {
  pids=$(ours)
  [ -n "$pids" ] && kill $pids 2>/dev/null
  for _ in $(seq 50); do
    [ -z "$(ours)" ] && return 0
    sleep 0.1
  done
  return 1
}
cleanup() {
  [ -n "$users_orca" ] && kill "$users_orca" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  stop_ours
  wait 2>/dev/null
  # HEXHIVE_KEEP=FILE keeps what Orca said, to read after the run.
  [ -n "${HEXHIVE_KEEP:-}" ] && cp "$work/orca.log" "$HEXHIVE_KEEP" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The user's own Orca: a process named orca, outside the session.
mkdir -p "$work/user"
cp "$(command -v sleep)" "$work/user/orca"
"$work/user/orca" 3600 &
users_orca=$!

Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The session bus with the accessibility bus, a sound server with no device
# (speech needs one to play into) and the speech server; the session script
# starts Orca and the game.
env "$mark" dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes \
    --load=module-null-sink --load=module-native-protocol-unix >/dev/null 2>&1 &
  for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break
    sleep 0.1
  done
  speech-dispatcher -s -t 0 >/dev/null 2>&1 &
  # Orca finds it running, and starts none of its own.
  for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ] && break
    sleep 0.1
  done
  status=0
  "$0" "$1" "$2" "$3" "$4" || status=$?
  kill $(jobs -p) 2>/dev/null
  exit $status
' "$python" "$here/screen_reader_session.py" "$game" "$rules" "$work"
status=$?

[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
if ! stop_ours; then
  echo "FAIL processes of this run outlived it: $(ours | tr '\n' ' ')"
  status=1
fi
if kill -0 "$users_orca" 2>/dev/null; then
  echo "ok   the user's own Orca still runs"
else
  echo "FAIL the user's own Orca was stopped"
  status=1
fi
exit $status
