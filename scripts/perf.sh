#!/bin/sh
# Whole-program figures of the game beside a peer game (gtkballs), measured in
# one interleaved run under Xvfb 1280 x 1024, medians of RUNS runs (default 5):
#   - CPU of the game while one selected ball bounces, and of the X server
#     meanwhile, as each process's own time over MEASURE_SECONDS (default 20)
#   - context switches a second, all threads of the game together
#   - CPU with nothing moving
#   - resident and proportional set, shared libraries mapped and threads,
#     at the end of the idle run
#   - exec to the first full frame, as the X server sees it arrive
# PEERS="five-or-more klines" adds those games' start-up and memory once (they
# are installed if missing). The game is bench/perf_game, which is hexhive
# with a helper that selects a ball or closes the help window half a second in;
# the start-up figure runs the real hexhive.
#
# Both games run inside a session message bus, as on any desktop. Without one,
# Qt's accessibility bridge has the bus library start a bus daemon of its own
# before the window maps (80-100 ms here), which no player pays; NO_BUS=1
# measures that case.
set -eu
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${NO_BUS:-}" ] &&
   command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
build=$(readlink -f "${1:-build-bench}")
runs=${RUNS:-5}
seconds=${MEASURE_SECONDS:-20}
settle=${SETTLE_SECONDS:-5}
bench=$build/bench
game=$build/app/hexhive
for tool in perf_game first_paint_probe find_ball; do
  [ -x "$bench/$tool" ] || { echo "no $bench/$tool; build with -DHEXHIVE_BENCH=ON" >&2; exit 1; }
done
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
install_missing() { # package program
  [ -x "$2" ] || $sudo apt-get install -y -q --no-install-recommends "$1" >/dev/null 2>&1 || true
}
install_missing gtkballs /usr/games/gtkballs
peer=/usr/games/gtkballs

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
switches() { # every thread's voluntary and involuntary switches
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }
record() { echo "$3" >> "$work/$1.$2"; } # app figure value
shown() { [ -s "$work/$1.$2" ] && median < "$work/$1.$2" || echo "-"; }

# Runs one app in a mode (bounce or idle) and records its figures.
measure() { # app mode
  case "$1" in
    hexhive)
      flag=--close-help; [ "$2" = bounce ] && flag=--select-ball
      (cd "$work" && exec "$bench/perf_game" "$flag" >/dev/null 2>&1) &
      pid=$! ;;
    gtkballs)
      "$peer" >/dev/null 2>&1 &
      pid=$!
      if [ "$2" = bounce ]; then
        sleep 1.5
        window=$(xdotool search --onlyvisible --name GtkBalls | head -n1)
        # The board: 9 x 9 cells of 50 pixels below the menu and the score line.
        at=$("$bench/find_ball" "$window" 10 101 50 9) && xdotool mousemove --window "$window" $at click 1
      fi ;;
  esac
  sleep "$settle"
  a=$(cpu_ticks $pid); x=$(cpu_ticks $xvfb); s=$(switches $pid)
  sleep "$seconds"
  b=$(cpu_ticks $pid); y=$(cpu_ticks $xvfb); t=$(switches $pid)
  percent() { awk -v d="$1" -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.2f\n", 100 * d / hz / s}'; }
  if [ "$2" = bounce ]; then
    record "$1" cpu "$(percent $((b - a)))"
    record "$1" xcpu "$(percent $((y - x)))"
    record "$1" switches "$(awk -v d=$((t - s)) -v s="$seconds" 'BEGIN {printf "%.0f\n", d / s}')"
  else
    record "$1" idle "$(percent $((b - a)))"
    memory "$1" $pid
  fi
  kill $pid; wait $pid 2>/dev/null || true
}

memory() { # app pid
  record "$1" rss "$(awk '/^Rss:/ {printf "%.1f\n", $2 / 1024}' /proc/"$2"/smaps_rollup)"
  record "$1" pss "$(awk '/^Pss:/ {printf "%.1f\n", $2 / 1024}' /proc/"$2"/smaps_rollup)"
  record "$1" libs "$(awk '$6 ~ /\.so/ {print $6}' /proc/"$2"/maps | sort -u | wc -l)"
  record "$1" threads "$(ls /proc/"$2"/task | wc -l)"
}

startup() { # app command...
  app=$1; shift
  line=$(cd "$work" && "$bench/first_paint_probe" "$@" 2>/dev/null) || return 0
  record "$app" paint "$(echo "$line" | awk '{print $2}')"
  record "$app" spread "$(echo "$line" | awk '{print $4}')"
}

bus="no session bus"; [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && bus="a session bus"
echo "== $runs interleaved runs, $seconds s each, with $bus; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  for app in hexhive gtkballs; do measure $app bounce; done
  for app in gtkballs hexhive; do measure $app idle; done
  startup hexhive "$game"
  startup gtkballs "$peer"
  startup gtkballs "$peer"
  startup hexhive "$game"
  echo "   run $run done; load $(cut -d' ' -f1-3 /proc/loadavg)"
done

row() { # label figure unit
  printf '| %-44s | %10s | %10s |\n' "$1" "$(shown hexhive "$2")$3" "$(shown gtkballs "$2")$3"
}
echo
printf '| %-44s | %10s | %10s |\n' "figure (median of $runs)" HexHive gtkballs
echo "|----------------------------------------------|------------|------------|"
row "CPU, selected ball bouncing (game)" cpu " %"
row "CPU of the X server meanwhile" xcpu " %"
row "context switches a second while bouncing" switches ""
row "CPU with nothing moving" idle " %"
row "resident set (RSS), idle" rss " MB"
row "proportional set (PSS), idle" pss " MB"
row "shared libraries mapped" libs ""
row "threads" threads ""
row "exec -> first full frame at the X server" paint " ms"
row "  that frame's spread over time" spread " ms"

# The other peers, once each, for comparison only.
for name in ${PEERS:-}; do
  case "$name" in
    five-or-more) program=/usr/games/five-or-more ;;
    klines) program=/usr/games/klines ;;
    *) continue ;;
  esac
  install_missing "$name" "$program"
  [ -x "$program" ] || continue
  startup "$name" "$program"
  "$program" >/dev/null 2>&1 &
  pid=$!
  sleep "$settle"
  a=$(cpu_ticks $pid); sleep "$seconds"; b=$(cpu_ticks $pid)
  memory "$name" $pid
  kill $pid; wait $pid 2>/dev/null || true
  echo "$name: first full frame $(shown "$name" paint) ms; idle CPU" \
    "$(awk -v d=$((b - a)) -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * d / hz / s}') %;" \
    "RSS $(shown "$name" rss) MB; PSS $(shown "$name" pss) MB;" \
    "libraries $(shown "$name" libs); threads $(shown "$name" threads)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
