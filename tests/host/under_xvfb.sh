#!/bin/sh
# Runs a command on an Xvfb display of its own, with Qt on the xcb platform.
# XVFB_ARGS adds options to the server, such as an extension turned off.
set -u
work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
# A browser stand-in: an address the game opens stays on this machine.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
unset BROWSER DEFAULT_BROWSER
: >"$work/display"
# shellcheck disable=SC2086 # the options, one word each
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp ${XVFB_ARGS:-} 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
"$@"
