#!/bin/sh
# Whole-program figures of the game beside peer games (gtkballs, five-or-more,
# klines; PEERS picks fewer), in one interleaved run under Xvfb 1280 x 1024
# without a window manager, medians of RUNS runs (default 3), the order of the
# games turned round by one each run:
#   - ordinary play: MOVES (default 15) moves, one every MOVE_SECONDS (3),
#     each picked from the screen and clicked (see perf-play.sh): the game's
#     CPU a move, the game's and the X server's CPU over the moves, context
#     switches a second (all threads, those ending meanwhile too), resident
#     set and the X server's memory for the game's windows and pictures
#     (xrestop) after start and after the moves, shared libraries mapped and
#     threads after the moves
#   - CPU as the game opens, with its help window (the peers: idle), over
#     HELP_SECONDS (10)
#   - one selected ball bouncing: the game's and the X server's CPU over
#     MEASURE_SECONDS (20)
#   - exec to the first full frame, as the X server sees it arrive
#   - the frames a second each shows while its ball bounces, counted by the X
#     server (bench/frame_rate): what a bounce costs follows how many it shows
#   - the floor of any Qt program here (bench/perf_floor): a bare window of
#     the game's large size and hexagonal shape where the game's stands (the
#     X server clips each copy to the shape), Qt's buffer given back,
#     copying a bounce's 19 kept pictures in turn, 25 a second, as the game
#     does for a bounce it has shown before, the pointer resting on them;
#     and its memory with what the game cannot drop added (--parts)
# The peers are installed if missing. The game is bench/perf_game, which is
# hexhive that also prints where its cells stand; the start-up figure runs the
# real hexhive.
#
# All games run inside a session message bus, as on any desktop. Without one,
# Qt's accessibility bridge has the bus library start a bus daemon of its own
# before the window maps (80-100 ms here), which no player pays; NO_BUS=1
# measures that case.
set -eu
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${NO_BUS:-}" ] &&
   command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
build=$(readlink -f "${1:-build-bench}")
runs=${RUNS:-3}
seconds=${MEASURE_SECONDS:-20}
settle=${SETTLE_SECONDS:-5}
peers=${PEERS:-gtkballs five-or-more klines}
bench=$build/bench
game=$build/app/hexhive
for tool in perf_game perf_floor first_paint_probe frame_rate pick_move; do
  [ -x "$bench/$tool" ] || { echo "no $bench/$tool; build with -DHEXHIVE_BENCH=ON" >&2; exit 1; }
done
for tool in xdotool xrestop; do
  command -v "$tool" >/dev/null || { echo "no $tool; run scripts/install-deps.sh test" >&2; exit 1; }
done
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
apps=hexhive
for name in $peers; do
  [ -x "/usr/games/$name" ] ||
    $sudo apt-get install -y -q --no-install-recommends "$name" >/dev/null 2>&1 || true
  if [ -x "/usr/games/$name" ]; then apps="$apps $name"; else echo "no $name; left out" >&2; fi
done

work=$(mktemp -d)
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
display=$(head -n1 < "$work/displayfd")
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$work" XDG_RUNTIME_DIR="$work"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Each thread's voluntary and involuntary switches so far, a line each.
switches() { # pid
  for task in /proc/"$1"/task/*; do
    awk -v tid="${task##*/}" '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print tid, n + 0}' \
      "$task/status" 2>/dev/null || true
  done
}
# Samples those lists every half second into a file until the app ends or
# stop_sampling: a thread that ends meanwhile (a pool's worker idle too long)
# keeps the count it had at its last sample, instead of taking it with it.
sample_switches() { # pid file
  (while kill -0 "$1" 2>/dev/null; do switches "$1"; sleep 0.5; done >"$2") &
  sampler=$!
}
stop_sampling() { kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true; }
# The switches a second between a list and later ones (a thread's highest
# count counts, as counts only grow; a thread born meanwhile counts from nought).
switch_rate() { # before after seconds
  echo "$1" | awk -v after="$2" -v s="$3" '
    {before[$1] = $2}
    END {n = split(after, line, "\n")
         for (i = 1; i <= n; i++) {split(line[i], f, " "); if (f[1] != "" && f[2] > last[f[1]]) last[f[1]] = f[2]}
         for (tid in last) d += last[tid] - before[tid]
         printf "%.0f\n", d / s}'
}
percent() { # ticks seconds
  awk -v d="$1" -v s="$2" -v hz="$hz" 'BEGIN {printf "%.2f\n", 100 * d / hz / s}'
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
record() { if [ -n "$3" ]; then echo "$3" >> "$work/$1.$2"; fi; } # app figure value
shown() { if [ -s "$work/$1.$2" ]; then median < "$work/$1.$2"; else echo "-"; fi; }

# shellcheck source=scripts/perf-play.sh
. "$(dirname "$0")/perf-play.sh"

startup() { # app command...
  app=$1; shift
  line=$(cd "$work" && "$bench/first_paint_probe" "$@" 2>/dev/null) || return 0
  record "$app" paint "$(echo "$line" | awk '{print $2}')"
}

# What a bare Qt window pays, for the figures no Qt program can go below.
qt_floor() {
  (cd "$work" && exec "$bench/perf_floor" --copy --no-buffer --hexagon >"$work/floor-box" 2>/dev/null) &
  pid=$!
  sleep "$settle"
  # The pointer rests on the changing box, as a player's does on the ball
  # they clicked in the games.
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n1) || true
  [ -n "$window" ] || { echo "   the floor did not open" >&2; stop; return 0; }
  # shellcheck disable=SC2046 # the box's two coordinates
  xdotool mousemove --window "$window" $(awk '$1 == "box" {print $2, $3}' "$work/floor-box")
  sleep 1
  a=$(cpu_ticks "$pid"); x=$(cpu_ticks "$xvfb")
  sleep "$seconds"
  b=$(cpu_ticks "$pid"); y=$(cpu_ticks "$xvfb")
  cpu=$(percent $((b - a)) "$seconds"); xcpu=$(percent $((y - x)) "$seconds")
  record floor cpu "$cpu"
  record floor xcpu "$xcpu"
  record floor rss "$(rss)"
  fps=$(frames_a_second)
  record floor fps "$fps"
  record floor frame_us "$(per_frame_us "$cpu" "$xcpu" "$fps")"
  stop
  # The same with what the game cannot drop: its memory's floor.
  (cd "$work" && exec "$bench/perf_floor" --copy --no-buffer --hexagon --parts >/dev/null 2>&1) &
  pid=$!
  sleep "$settle"
  if kill -0 "$pid" 2>/dev/null; then record floor parts_rss "$(rss)"; fi
  stop
}

# The apps' order turned round by one: each goes first in some run.
turned() { # by
  echo "$apps" | awk -v by="$1" '{for (i = 0; i < NF; i++) printf "%s ", $((i + by) % NF + 1)}'
}

bus="no session bus"; [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && bus="a session bus"
echo "== $runs interleaved runs of $apps, with $bus; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  # The game's balls follow the run's number, so that two builds are measured
  # on the same games; the peers' balls are their own.
  export HEXHIVE_SEED="$run"
  order=$(turned "$run")
  for app in $order; do bounce "$app"; done
  qt_floor
  for app in $order; do play "$app" "$run"; done
  for app in $order $order; do
    if [ "$app" = hexhive ]; then startup hexhive "$game"; else startup "$app" "$(program "$app")"; fi
  done
  echo "   run $run done; load $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck source=scripts/perf-table.sh
. "$(dirname "$0")/perf-table.sh"
