#!/bin/sh
# The real window under Xvfb as a desktop meets it: hover bubbles that end when
# the pointer leaves or the window moves away, a press on a button that drags
# the window and so is no click, a portrait screen, a screen whose resolution
# changes under the window, a window moved to another monitor, the outline at
# several scale factors, and the window's icon and class. Pixels are read with hexhive-screen-probe.
set -u
game=$(readlink -f "$1")
probe=$(readlink -f "$2")
entry=$(dirname "$(readlink -f "$0")")/../../assets/desktop/io.github.hexhive.HexHive.desktop.in
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # description expected actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
game_pid=""
. "$(dirname "$(readlink -f "$0")")/xvfb_screen.sh"
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_game() { # [VAR=value ...] for the game's environment
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb "$@" "$game" 2>"$work/stderr") &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^HexHive$' | head -n 1)
  sleep 0.3
}
stop_game() {
  kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
}
geometry() { # prints "left top width height", in the screen's pixels
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
wait_geometry() { # expected "left top width height"
  for _ in $(seq 200); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
}
holds_geometry() { # expected: false as soon as the window leaves it within half a second
  for _ in $(seq 5); do
    [ "$(geometry)" = "$1" ] || return 1
    sleep 0.1
  done
}
stage_to_screen() { # stage_x stage_y -> screen x y
  set -- "$1" "$2" $(geometry)
  awk -v sx="$1" -v sy="$2" -v x="$3" -v y="$4" -v w="$5" -v h="$6" 'BEGIN {
    s = w / 690; if (h / 600 < s) s = h / 600
    ox = (w - 690 * s) / 2; oy = (h - 600 * s) / 2
    printf "%d %d\n", x + ox + sx * s, y + oy + sy * s }'
}
# A bubble fills hundreds of pixels with its pale yellow; a few stray ones can
# come from the board (a white-centred ball under the help panel's centre blends
# to that colour exactly), so "gone" allows a handful.
bubble_pixels() { # the bubbles' pale yellow anywhere on the screen
  set -- $(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
  "$probe" count ffffcc 0 0 "$1" "$2"
}
wait_bubble() { # wanted: shown or gone
  for _ in $(seq 100); do
    pixels=$(bubble_pixels)
    if [ "$1" = shown ] && [ "$pixels" -gt 200 ]; then return 0; fi
    if [ "$1" = gone ] && [ "$pixels" -le 20 ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

echo "== hover bubbles end when the pointer leaves or the window moves away"
start_screen 1024 768
start_game
[ "$(bubble_pixels)" -le 20 ] || fail "a bubble on the screen before any hover"
set -- $(stage_to_screen 446.05 17.35) # Size
size_x=$1; size_y=$2
xdotool mousemove "$size_x" "$size_y"
wait_bubble shown || fail "hovering Size shows no bubble"
xdotool mousemove 3 3 # out of the window in one jump
wait_bubble gone || fail "the Size bubble stays after the pointer left the window"
xdotool mousemove "$size_x" "$size_y"
wait_bubble shown || fail "hovering Size again shows no bubble"
xdotool click 1 # the window shrinks and moves away from the still pointer
wait_geometry "187 103 649 561"
expect "Size makes the window small" "187 103 649 561" "$(geometry)"
wait_bubble gone || fail "the Size bubble hangs over the board after Size"

echo "== a press on a button that drags the window is no click"
set -- $(stage_to_screen 446.05 17.35)
before=$(geometry)
xdotool mousemove "$1" "$2" mousedown 1
sleep 0.2 # the press reaches the game before the pointer moves
xdotool mousemove $(($1 + 40)) $(($2 + 30))
set -- $before
dragged="$(($1 + 40)) $(($2 + 30)) $3 $4"
wait_geometry "$dragged"
expect "dragging by Size moves the window and keeps its size" "$dragged" "$(geometry)"
xdotool mouseup 1
holds_geometry "$dragged" || fail "the release after a drag by Size acted as a click: $(geometry)"
set -- $(stage_to_screen 446.05 17.35)
xdotool mousemove "$1" "$2" click 1 # a still press and release is a click
wait_geometry "90 18 844 731"
expect "a click on Size after the drag still acts" "90 18 844 731" "$(geometry)"
stop_game
stop_screen

echo "== a portrait screen"
start_screen 1080 1920
start_game
wait_geometry "0 492 1080 935"
expect "portrait large" "0 492 1080 935" "$(geometry)"
set -- $(stage_to_screen 446.05 17.35)
xdotool mousemove "$1" "$2" click 1
wait_geometry "125 600 830 719"
expect "portrait small" "125 600 830 719" "$(geometry)"
stop_game
stop_screen

echo "== the screen's resolution changes under the window"
start_screen 1280 1024
xrandr --newmode hexhive-800x600 40 800 840 968 1056 600 601 605 628 >/dev/null 2>&1
xrandr --addmode screen hexhive-800x600
start_game
wait_geometry "77 24 1126 975"
xrandr --output screen --mode hexhive-800x600
wait_geometry "70 15 659 570"
expect "large on a screen that became 800 x 600" "70 15 659 570" "$(geometry)"
set -- $(stage_to_screen 446.05 17.35)
xdotool mousemove "$1" "$2" click 1
wait_geometry "147 81 506 438"
xrandr --output screen --mode 1280x1024
wait_geometry "207 137 866 750"
expect "small on a screen that became 1280 x 1024" "207 137 866 750" "$(geometry)"
stop_game
stop_screen

echo "== the window moves to another screen"
# One X screen shown as two monitors side by side, as two displays would be.
start_screen 1600 900
xrandr --setmonitor hexhive-left 800/0x600/0+0+0 screen >/dev/null
xrandr --setmonitor hexhive-right 800/0x900/0+800+0 none >/dev/null
start_game
wait_geometry "70 15 659 570"
expect "large on the 800 x 600 monitor" "70 15 659 570" "$(geometry)"
xdotool windowmove "$window" 900 100
# The right monitor is 800 x 900: the hexagon of its height would be 989 wide.
wait_geometry "800 103 800 693"
expect "reshaped for the 800 x 900 monitor" "800 103 800 693" "$(geometry)"
# Dragged back by the rim: the shape waits for the release, not to pull the
# window from under the pointer that holds it.
set -- $(stage_to_screen 345 12)
xdotool mousemove "$1" "$2" mousedown 1
sleep 0.2 # the press reaches the game before the pointer moves
xdotool mousemove $(($1 - 350)) "$2"
wait_geometry "450 103 800 693"
xdotool mousemove $(($1 - 700)) "$2"
wait_geometry "100 103 800 693"
expect "the shape holds while dragged onto the other monitor" "100 103 800 693" "$(geometry)"
xdotool mouseup 1
wait_geometry "70 15 659 570"
expect "reshaped for the 800 x 600 monitor after the release" "70 15 659 570" "$(geometry)"
stop_game
stop_screen

echo "== the outline follows the painted rim at every scale factor"
start_screen 1024 768
for scale in 1 1.25 1.5 2; do
  start_game QT_SCALE_FACTOR=$scale
  set -- $(geometry)
  # Row by row just inside the outline: the edge never jumps by more than one
  # pixel (a hexagon's slanted side moves by 0.58), and the dark-red rim shows
  # within three pixels of it. The rows of the flat top and bottom are left out.
  "$probe" edges $(($1 - 1)) "$2" $(($3 + 2)) "$4" | awk -v scale="$scale" -v rows="$4" '
    NR > 4 && NR < rows - 3 && NF == 5 {
      if (n > 0 && ($2 - left > 1 || left - $2 > 1 || $3 - right > 1 || right - $3 > 1)) jumps++
      if ($4 < 40 || $5 < 40) pale++
      left = $2; right = $3; n++ }
    END {
      if (n < rows - 10) { print "FAIL: scale " scale ": only " n " rows hold the window"; exit 1 }
      if (jumps > 0) { print "FAIL: scale " scale ": the outline jumps in " jumps " rows"; exit 1 }
      if (pale > 0) { print "FAIL: scale " scale ": no rim at the edge in " pale " of " n " rows"; exit 1 }
    }' || failures=$((failures + 1))
  stop_game
done

echo "== icon and window class"
start_game
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
expect "window class is the desktop entry's StartupWMClass" \
  "$(sed -n 's/^StartupWMClass=//p' "$entry")" "$class"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' || fail "the window has no icon"
stop_game
stop_screen

echo "== at rest the window's buffer is given back, and every picture stays whole"
start_screen 1024 768
start_game
click_stage() { xdotool mousemove $(stage_to_screen "$1" "$2") click 1; sleep 0.3; xdotool mousemove 1 1; }
shared_kb() { # the largest buffer the game shares with the X server
  largest=0
  for range in $(awk '/memfd:xorg|SYSV/ {print $1}' "/proc/$game_pid/maps"); do
    size=$(((0x${range#*-} - 0x${range%-*}) / 1024))
    [ "$size" -gt "$largest" ] && largest=$size
  done
  echo "$largest"
}
wait_same() { # picture: until the screen shows it again
  for _ in $(seq 100); do
    "$probe" grab "$work/now.png" && cmp -s "$1" "$work/now.png" && return 0
    sleep 0.2
  done
  return 1
}
click_stage 258 505 # the help window's Play
for _ in $(seq 100); do [ "$(shared_kb)" -lt 1024 ] && break; sleep 0.1; done
[ "$(shared_kb)" -lt 1024 ] || fail "a window-sized buffer is still kept at rest: $(shared_kb) kB"
"$probe" grab "$work/rest.png"
xmessage -geometry 500x300+200+200 "over the window" & cover=$!
xdotool search --sync --onlyvisible --class Xmessage >/dev/null
kill "$cover"; wait "$cover" 2>/dev/null
wait_same "$work/rest.png" || fail "the part a window uncovered is not drawn again whole"
click_stage 280.9 17.35 # Help: drawn by Qt into a new buffer
for _ in $(seq 100); do
  "$probe" grab "$work/now.png" && ! cmp -s "$work/rest.png" "$work/now.png" && break
  sleep 0.2
done
cmp -s "$work/rest.png" "$work/now.png" && fail "the help window did not open"
click_stage 258 505
wait_same "$work/rest.png" || fail "the board is not whole after the help window opened and closed"
stop_game
stop_screen

[ "$failures" -eq 0 ] && echo "all desktop window checks passed"
[ "$failures" -eq 0 ]
