# Sourced by perf.sh: starts the game or a peer game the same way and plays it
# from the screen, as a player would. Every game is driven alike: its cells
# are known by where they stand in its window (the game prints them; a peer's
# 9 x 9 board is measured once from a screenshot), bench/pick_move reads those
# cells' pixels from the X server and picks a move, and xdotool clicks the ball
# and then the free cell.
#
# Uses from perf.sh: $work $bench $xvfb $hz $settle $seconds, cpu_ticks,
# switches, sample_switches, stop_sampling, switch_rate, record, percent.
# shellcheck shell=sh disable=SC2154

moves=${MOVES:-15}
move_seconds=${MOVE_SECONDS:-3}
help_seconds=${HELP_SECONDS:-10}
fps_seconds=${FPS_SECONDS:-4}

program() { # app
  echo "/usr/games/$1"
}

# The centres of a peer's 9 x 9 board of square cells.
grid() { # left top cell
  for row in 0 1 2 3 4 5 6 7 8; do
    for col in 0 1 2 3 4 5 6 7 8; do
      echo "$(($1 + col * $3 + $3 / 2)) $(($2 + row * $3 + $3 / 2))"
    done
  done
}

# Starts an app, and sets pid and window; its cell centres go to $work/cells.
launch() { # app
  case "$1" in
    hexhive) (cd "$work" && exec "$bench/perf_game" --cells >"$work/places" 2>/dev/null) & ;;
    *) (cd "$work" && exec "$(program "$1")" >/dev/null 2>&1) & ;;
  esac
  pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  case "$1" in
    hexhive)
      for _ in $(seq 100); do
        [ "$(grep -c '^cell ' "$work/places" 2>/dev/null)" = 61 ] && break
        sleep 0.1
      done
      awk '$1 == "cell" {print $2, $3}' "$work/places" >"$work/cells" ;;
    # Below the menu and the score line, cells of 50 pixels.
    gtkballs) grid 10 101 50 >"$work/cells" ;;
    # The window as it first opens, 710 x 596: cells of 55 pixels.
    five-or-more) grid 104 70 55 >"$work/cells" ;;
    # It first opens at 250 x 326, the board's cells 22 pixels wide; set to the
    # size of the others, its cells are 52 pixels like theirs.
    klines)
      if [ -n "$window" ]; then xdotool windowsize "$window" 700 600; fi
      grid 90 78 52 >"$work/cells" ;;
  esac
}

click() { # x y
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# The help window that the game opens at start closes with its Play button;
# the peers open none.
close_help() { # app
  [ "$1" = hexhive ] || return 0
  # shellcheck disable=SC2046 # the two coordinates
  click $(awk '$1 == "play" {print $2, $3}' "$work/places")
  sleep 1
}

# Prints a move from the screen: ball x y, free cell x y, balls on the board.
# PLAY_SHOTS=DIR keeps the window as each move saw it (it costs the X server).
pick() { # seed
  if [ -n "${PLAY_SHOTS:-}" ]; then
    "$bench/pick_move" --dump "$PLAY_SHOTS/$app-$1.ppm" "$window" "$1" <"$work/cells"
  else
    "$bench/pick_move" "$window" "$1" <"$work/cells"
  fi
}

# Whether the app still runs with its window; if not, says so and ends it.
running() { # app
  [ -n "$window" ] && kill -0 "$pid" 2>/dev/null && return 0
  echo "   $1 did not open or ended; left out of this figure" >&2
  stop
  return 1
}

stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

now() { date +%s.%N; }
sleep_until() { # time
  pause=$(awk -v t="$1" -v n="$(now)" 'BEGIN {if (t > n) printf "%.3f\n", t - n; else print 0}')
  sleep "$pause"
}

# The X server's memory for the app's windows and pictures (MB): the client
# that owns the window, found by its resource base.
x_share() {
  base=$(printf '0x%x' $((window & ~0x1fffff)))
  xrestop -b -m 1 2>/dev/null |
    awk -v base="$base" '
      $1 == "res_base" {mine = ($3 == base)}
      mine && $1 == "total" {sub(/^~/, "", $4); printf "%.1f\n", $4 / 1048576; exit}'
}

rss() { awk '/^Rss:/ {printf "%.1f\n", $2 / 1024}' "/proc/$pid/smaps_rollup"; }

# One ball selected and bouncing: the CPU of the app and of the X server.
bounce() { # app
  app=$1
  launch "$1"
  sleep "$settle"
  running "$1" || return 0
  close_help "$1"
  # shellcheck disable=SC2046 # the ball's two coordinates
  set -- "$1" $(pick 1)
  if [ $# -ge 3 ]; then click "$2" "$3"; fi
  sleep 1
  a=$(cpu_ticks "$pid"); x=$(cpu_ticks "$xvfb"); s=$(switches "$pid")
  sleep "$seconds"
  running "$1" || return 0
  b=$(cpu_ticks "$pid"); y=$(cpu_ticks "$xvfb"); t=$(switches "$pid")
  cpu=$(percent $((b - a)) "$seconds"); xcpu=$(percent $((y - x)) "$seconds")
  record "$1" cpu "$cpu"
  record "$1" xcpu "$xcpu"
  record "$1" bounce_switches "$(switch_rate "$s" "$t" "$seconds")"
  fps=$(frames_a_second)
  record "$1" fps "$fps"
  record "$1" frame_us "$(per_frame_us "$cpu" "$xcpu" "$fps")"
  stop
}

# The game's and the X server's CPU for each frame shown, in microseconds.
per_frame_us() { # cpu-percent x-percent frames-a-second
  awk -v c="$1" -v x="$2" -v f="$3" 'BEGIN {if (f > 0) printf "%.0f\n", (c + x) * 1e4 / f}'
}

# How many frames a second the window shows, watched after the CPU figures:
# watching costs the X server too.
frames_a_second() {
  "$bench/frame_rate" "$window" "$fps_seconds" | awk '{print $2}'
}

# The app at rest as it opens (the game with its help window), then $moves
# moves picked from the screen, one every $move_seconds.
play() { # app run
  app=$1; run=$2
  launch "$app"
  sleep "$settle"
  running "$app" || return 0
  a=$(cpu_ticks "$pid")
  sleep "$help_seconds"
  running "$app" || return 0
  b=$(cpu_ticks "$pid")
  record "$app" help "$(percent $((b - a)) "$help_seconds")"
  record "$app" rss_start "$(rss)"
  record "$app" x_start "$(x_share)"
  close_help "$app"

  a=$(cpu_ticks "$pid"); x=$(cpu_ticks "$xvfb"); s=$(switches "$pid")
  sample_switches "$pid" "$work/switches"
  start=$(now)
  clears=0; before=""; move=0
  while [ "$move" -lt "$moves" ]; do
    sleep_until "$(awk -v s="$start" -v m="$move" -v p="$move_seconds" 'BEGIN {printf "%.3f\n", s + m * p}')"
    move=$((move + 1))
    # The same seeds in every app: ties between equally good moves fall alike.
    # shellcheck disable=SC2046 # the move's five numbers
    set -- $(pick "$run$move") || true
    [ $# -eq 5 ] || continue
    # A move that makes a line clears it and brings no new balls.
    if [ -n "$before" ] && [ "$5" -lt "$before" ]; then clears=$((clears + 1)); fi
    before=$5
    click "$1" "$2"
    sleep 0.4
    click "$3" "$4"
  done
  sleep_until "$(awk -v s="$start" -v m="$moves" -v p="$move_seconds" 'BEGIN {printf "%.3f\n", s + m * p}')"
  running "$app" || return 0
  b=$(cpu_ticks "$pid"); y=$(cpu_ticks "$xvfb"); stop_sampling
  t=$(cat "$work/switches"; switches "$pid")
  elapsed=$(awk -v s="$start" -v e="$(now)" 'BEGIN {printf "%.3f\n", e - s}')
  sleep 1.5 # the last move's clear or new balls have come
  # shellcheck disable=SC2046 # the move's five numbers
  set -- $(pick 0) || true
  if [ $# -eq 5 ] && [ -n "$before" ] && [ "$5" -lt "$before" ]; then clears=$((clears + 1)); fi

  record "$app" move_ms "$(awk -v d=$((b - a)) -v hz="$hz" -v m="$moves" 'BEGIN {printf "%.1f\n", 1000 * d / hz / m}')"
  record "$app" with_x "$(awk -v d=$((b - a + y - x)) -v hz="$hz" 'BEGIN {printf "%.2f\n", d / hz}')"
  record "$app" switches "$(switch_rate "$s" "$t" "$elapsed")"
  memory=$(rss); x_memory=$(x_share)
  record "$app" rss_moves "$memory"
  record "$app" x_moves "$x_memory"
  record "$app" whole "$(awk -v a="$memory" -v b="${x_memory:-0}" 'BEGIN {printf "%.1f\n", a + b}')"
  record "$app" libs "$(awk '$6 ~ /\.so/ {print $6}' "/proc/$pid/maps" | sort -u | wc -l)"
  record "$app" threads "$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)"
  record "$app" clears "$clears"
  stop
}
