#!/bin/sh
# Publish, end to end: the real game under Xvfb, built to publish to a results
# server on loopback, is played with the mouse until its board fills and a
# result is saved under a typed name; then Scores and Publish. The browser is
# a stand-in xdg-open on PATH that fetches the address, and the result must
# then be listed by the server, verified by a replay of the game's record.
#
# The game's results host is fixed when it is built, so the test runs in a
# network namespace of its own where that loopback port is always free.
set -u
game=$(readlink -f "$1") server=$(readlink -f "$2") points=$(readlink -f "$3")
probe=$(readlink -f "$4") host=$5

port=$(printf '%s\n' "$host" | sed -n 's|^http://127\.0\.0\.1:\([0-9][0-9]*\)$|\1|p')
if [ -z "$port" ]; then
  echo "SKIP: this game publishes to $host; a build with" \
       "-DHEXHIVE_RESULTS_HOST=http://127.0.0.1:PORT runs this test"
  exit 77
fi
if [ -z "${HEXHIVE_E2E_NETNS:-}" ]; then
  if ! HEXHIVE_E2E_NETNS=1 unshare --net true 2>/dev/null; then
    echo "SKIP: no network namespace can be made here (needs root or user namespaces)"
    exit 77
  fi
  exec env HEXHIVE_E2E_NETNS=1 unshare --net sh -c 'ip link set lo up && exec "$0" "$@"' \
    "$0" "$@"
fi

work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The results server, on the address the game was built with.
"$server" --listen "127.0.0.1:$port" --database "sqlite:$work/results.sqlite" 2>"$work/server.log" &
pids="$pids $!"
for _ in $(seq 50); do
  curl -s "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && break
  sleep 0.1
done

# The desktop's browser: the game opens addresses through xdg-open.
mkdir -p "$work/bin" "$work/game"
cat >"$work/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >>"$work/opened"
curl -sL -o "$work/landing.html" -w '%{http_code}' "\$1" >"$work/landing.status"
EOS
chmod +x "$work/bin/xdg-open"

: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids="$pids $!"
for _ in $(seq 50); do
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(head -n1 "$work/display")"
    xdpyinfo >/dev/null 2>&1 && break
  fi
  sleep 0.1
done

(cd "$work/game" && exec env PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb "$game") &
game_pid=$!
pids="$pids $game_pid"
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^HexHive$' | head -n 1)
[ -n "$window" ] || { echo "the game's window did not appear"; exit 1; }
sleep 0.5

"$points" >"$work/points"
set -- $(xwininfo -id "$window" | awk '
  /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
win_x=$1 win_y=$2 win_w=$3 win_h=$4
screen_of() { # stage_x stage_y -> screen x y (the stage is scaled to fit, centred)
  awk -v sx="$1" -v sy="$2" -v x="$win_x" -v y="$win_y" -v w="$win_w" -v h="$win_h" 'BEGIN {
    s = w / 690; if (h / 600 < s) s = h / 600
    printf "%d %d\n", x + (w - 690 * s) / 2 + sx * s, y + (h - 600 * s) / 2 + sy * s }'
}
click() { # point name, then the pause after it
  set -- $(awk -v n="$1" '$1 == n {print $2, $3; exit}' "$work/points") "$2"
  set -- $(screen_of "$1" "$2") "$3"
  xdotool mousemove "$1" "$2" click 1
  sleep "$3"
}
[ "$(grep -c '^cell ' "$work/points")" -gt 40 ] || { echo "no cells to play on"; exit 1; }

click help-play 0.3
click options 0.3 # Master fills the board fastest
click options-level 0.2
click options-level 0.2
click options-ok 0.3

# Play blind, with the keyboard: Space presses the cursor's cell. A press on a
# free cell moves the selected ball only if a path of free cells leads there, and
# a press that finds no path keeps the selection; so with one free cell left, only
# the ball pressed just before it can go. The cursor therefore snakes through the
# rows, each cell pressed right after a neighbour. New balls come after each move
# that clears nothing. Keys are also safe once the board is full: the score save
# window's name field takes them, and what they typed is cleared before the name.
# Home and Left to the upper left edge, Page Up along it: the top row's first cell.
# The snake's first cell has no neighbour pressed before it, so each sweep first
# presses the cell to its right and comes back: were it the last free cell, that
# ball can go there.
reset=$(for _ in 1 2; do
  for _ in $(seq 8); do printf 'Home '; done
  for _ in $(seq 8); do printf 'Left '; done
done; for _ in $(seq 8); do printf 'Prior '; done; printf 'Right space Left ')
# Rows from the top, as the cells' heights give them; their lengths grow to the
# middle row and shrink after it. The first row runs right, the next back left and
# so on; a row's last cell reaches the next row's nearest one south-east (Next) or
# south-west (End).
snake=$(awk '$1 == "cell" { n[sprintf("%03d", int($3 / 53.25 + 0.5))]++ } END { for (y in n) print y, n[y] }' \
    "$work/points" | sort -n | awk '
  { len[NR] = $2 }
  END {
    for (r = 1; r <= NR; r++) {
      if (r > 1) {
        rightward = (r % 2 == 0) # the row just finished ran right
        growing = len[r] > len[r - 1]
        printf "%s ", (rightward == growing) ? "Next" : "End"
      }
      printf "space "
      for (i = 2; i <= len[r]; i++) printf "%s space ", (r % 2 == 1) ? "Right" : "Left"
    } }')
field_shown() { # the name field is white, and nothing on the board is
  set -- $(awk '$1 == "name-field-box" {print $2, $3, $2 + $4, $3 + $5}' "$work/points")
  set -- $(screen_of "$1" "$2") $(screen_of "$3" "$4")
  white=$("$probe" count ffffff "$1" "$2" $(($3 - $1)) $(($4 - $2)) 2>/dev/null)
  [ "${white:-0}" -gt $((($3 - $1) * ($4 - $2) / 2)) ]
}
name="Publisher E2E"
saved=no
start=$(date +%s)
sweep=0
while [ $(($(date +%s) - start)) -lt 420 ]; do
  sweep=$((sweep + 1))
  xdotool key --delay 15 $reset $snake
  # Time for the last move to end and, if the board is full, the window to open.
  sleep 2
  if field_shown; then
    # The field ignores keys for a moment after it shows: those are the game's.
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 20 "$name"
    xdotool key Return
    sleep 0.5
    if [ -s "$work/game/table.dat" ]; then
      saved=yes
      break
    fi
  fi
done
echo "sweeps: $sweep, $(($(date +%s) - start)) s"
if [ "$saved" != yes ]; then
  "$probe" grab "$PWD/publish-e2e-unsaved.png" 2>/dev/null &&
    echo "the screen at the end: $PWD/publish-e2e-unsaved.png"
  fail "no result was saved within the time"
  exit 1
fi

click scores 0.5
click publish 0.5
for _ in $(seq 100); do
  [ -s "$work/landing.status" ] && break
  sleep 0.1
done

opened=$(head -n 1 "$work/opened" 2>/dev/null)
# The result goes with its game's record, which the server replays.
case "$opened" in
  "$host/cgi-bin/gameres.pl?e="[0-9]*"&g="?*) ;;
  *) fail "the game opened '$opened'" ;;
esac
[ "$(cat "$work/landing.status" 2>/dev/null)" = 200 ] ||
  fail "the results page answered $(cat "$work/landing.status" 2>/dev/null)"
grep -q "Your result is number 1 of 1 at level Master" "$work/landing.html" ||
  fail "the landing page does not rank the result"
api=$(curl -s "http://127.0.0.1:$port/api/results?level=3")
printf '%s\n' "$api" | grep -q "\"name\":\"$name\",\"score\":[0-9]*,[^}]*\"verified\":true" ||
  fail "the result is not listed as verified: $api"
echo "published: $api"
# The publish sends the browser on to the level's page, opened at the row.
grep -q "GET /cgi-bin/gameres.pl 303" "$work/server.log" || fail "the server logged no publish"
grep -q "e=" "$work/server.log" && fail "the server logged the query string"
[ "$failures" -eq 0 ] && echo "a played result was published and listed"
[ "$failures" -eq 0 ]
