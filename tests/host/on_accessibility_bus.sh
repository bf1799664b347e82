#!/bin/sh
# Runs a Python driver (keyboard_e2e.py, restore_e2e.py) against the real game
# under Xvfb, on a session bus of its own with the accessibility bus started, so
# that the driver plays by keys (xdotool) and reads the game back as a screen
# reader does (AT-SPI). Skips, saying so, where the accessibility bus cannot start.
#   on_accessibility_bus.sh DRIVER GAME
set -u
driver=$1
game=$(readlink -f "$2")
here=$(dirname "$(readlink -f "$0")")
python=/usr/bin/python3
skip() { echo "SKIP: $*"; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing"
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
. "$here/xvfb_screen.sh"
trap 'stop_screen; rm -rf "$work"' EXIT
start_screen 1024 768

# A session bus of its own, with the accessibility bus started on it.
dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  exec "$0" "$1" "$2" "$3"
' "$python" "$here/$driver" "$game" "$work"
