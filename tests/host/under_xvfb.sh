#!/bin/sh
# Runs a command on an Xvfb display of its own, with Qt on the xcb platform.
# XVFB_ARGS adds options to the server, such as an extension turned off.
set -u
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
# A browser stand-in: an address the game opens stays on this machine.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
unset BROWSER DEFAULT_BROWSER
. "$(dirname "$(readlink -f "$0")")/xvfb_screen.sh"
trap 'stop_screen; rm -rf "$work"' EXIT
start_screen 1024 768
export QT_QPA_PLATFORM=xcb
"$@"
