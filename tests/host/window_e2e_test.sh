#!/bin/sh
# The real window under Xvfb, driven with xdotool and read with xwininfo:
# size, place and outline at three screen sizes in both modes, the Size
# button, dragging by the rim, minimising through Hide, and leaving through
# Exit and Ok.
set -u
game=$(readlink -f "$1")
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

start_game() {
  (cd "$work" && exec env QT_QPA_PLATFORM=xcb "$game") &
  game_pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^HexHive$' | head -n 1)
  sleep 0.3
}
stop_game() {
  kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; game_pid=""
}
geometry() { # prints "left top width height"
  xwininfo -id "$window" | awk '
    /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
shape_extents() {
  xwininfo -shape -id "$window" | sed -n 's/.*Window shape extents: *//p' | head -n 1
}
window_under() { # x y: the window id under that screen point, in decimal
  xdotool mousemove "$1" "$2"
  xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
}
# Screen point of a stage point: the 690 x 600 stage is scaled into the
# client area with its aspect kept, centred.
stage_to_screen() { # stage_x stage_y -> screen x y
  set -- "$1" "$2" $(geometry)
  awk -v sx="$1" -v sy="$2" -v x="$3" -v y="$4" -v w="$5" -v h="$6" 'BEGIN {
    s = w / 690; if (h / 600 < s) s = h / 600
    ox = (w - 690 * s) / 2; oy = (h - 600 * s) / 2
    printf "%d %d\n", x + ox + sx * s, y + oy + sy * s }'
}
click_stage() { # stage_x stage_y
  set -- $(stage_to_screen "$1" "$2")
  xdotool mousemove "$1" "$2" click 1
  sleep 0.3
}

wait_geometry() { # expected "left top width height": give a busy machine time
  for _ in $(seq 200); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.1
  done
}
wait_place() { # expected "left top"
  for _ in $(seq 200); do
    [ "$(geometry | cut -d' ' -f1,2)" = "$1" ] && return 0
    sleep 0.1
  done
}

check_shape() { # label left top width height
  label=$1; left=$2; top=$3; width=$4; height=$5
  wait_geometry "$left $top $width $height"
  expect "$label geometry" "$left $top $width $height" "$(geometry)"
  # An odd width leaves the last column outside: the right corner lies at 2d.
  expect "$label outline extents" "$((width / 2 * 2))x${height}+0+0" "$(shape_extents)"
  # Just inside the top-left corner of the rectangle lies outside the hexagon.
  [ "$(window_under $((left + 2)) $((top + 2)))" != "$window" ] ||
    fail "$label: the corner outside the hexagon belongs to the window"
  [ "$(window_under $((left + width / 2)) $((top + height / 2)))" = "$window" ] ||
    fail "$label: the centre does not belong to the window"
  [ "$(window_under $((left + 2)) $((top + height / 2)))" = "$window" ] ||
    fail "$label: the left corner does not belong to the window"
}

for screen in "800 600 70 15 659 570 147 81 506 438" \
              "1024 768 90 18 844 731 187 103 649 561" \
              "1280 1024 77 24 1126 975 207 137 866 750"; do
  set -- $screen
  echo "== screen $1 x $2"
  start_screen "$1" "$2"
  start_game
  check_shape "$1x$2 large" "$3" "$4" "$5" "$6"

  click_stage 446.05 17.35 # Size
  check_shape "$1x$2 small" "$7" "$8" "$9" "${10}"
  click_stage 446.05 17.35
  wait_geometry "$3 $4 $5 $6"
  expect "$1x$2 Size twice returns" "$3 $4 $5 $6" "$(geometry)"

  if [ "$1" = 1024 ]; then
    # Press in the rim band between the button groups, move, and the window follows.
    set -- $(geometry)
    left=$1; top=$2
    set -- $(stage_to_screen 345 12)
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mousemove $(($1 + 40)) $(($2 + 30))
    wait_place "$((left + 40)) $((top + 30))"
    expect "drag moves the window" "$((left + 40)) $((top + 30))" "$(geometry | cut -d' ' -f1,2)"
    # Release far outside the window: the drag ends within one timer tick.
    xdotool mousemove 1000 700 mouseup 1
    sleep 0.15
    moved=$(geometry | cut -d' ' -f1,2)
    xdotool mousemove 900 650
    sleep 0.3
    expect "release outside ends the drag" "$moved" "$(geometry | cut -d' ' -f1,2)"

    # A press on the board's centre starts no drag.
    before=$(geometry | cut -d' ' -f1,2)
    set -- $(stage_to_screen 345 300)
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mousemove $(($1 + 30)) $(($2 + 20))
    sleep 0.3
    xdotool mouseup 1
    expect "a press on the board drags nothing" "$before" "$(geometry | cut -d' ' -f1,2)"
  fi

  if [ "$1" = 800 ]; then
    # Exit opens the exit window; its Ok ends the program with status 0.
    click_stage 509.65 17.35
    click_stage 285.98 409.56
    status=timeout
    for _ in $(seq 100); do
      if ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"; status=$?; game_pid=""; break
      fi
      sleep 0.1
    done
    expect "Exit then Ok ends the program" 0 "$status"
  fi
  if [ "$1" = 1280 ]; then
    # Hide minimises; a window manager is needed for a window to be iconified.
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    sleep 0.5
    click_stage 477.55 17.35
    state=unknown
    for _ in $(seq 100); do
      state=$(xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p')
      [ "$state" = Iconic ] && break
      sleep 0.1
    done
    expect "Hide minimises the window" Iconic "$state"
    # openbox now and then deadlocks in its own SIGTERM handler; never wait on it.
    kill "$wm_pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$wm_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null
  fi
  stop_game
  stop_screen
done

[ "$failures" -eq 0 ] && echo "all window checks passed"
[ "$failures" -eq 0 ]
