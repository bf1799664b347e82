#!/bin/sh
# Whole-program figures under Xvfb (1280 x 1024): start-up time from exec to
# the first painted frame and to a mapped window, resident memory after 5 s,
# and CPU over 20 s idle and with a ball bouncing; the same figures, where
# they apply, for a peer game (gtkballs) measured in the same run, and the
# CPU floor of a bare Qt widget animating as much as one bouncing ball.
set -eu
build=${1:-build-bench}
runs=${RUNS:-7}
probe=$(readlink -f "$build/bench/perf_game")
[ -x "$probe" ] || { echo "no $probe; build with -DHEXHIVE_BENCH=ON" >&2; exit 1; }
peer=/usr/games/gtkballs
if [ ! -x "$peer" ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -q --no-install-recommends gtkballs >/dev/null || true
fi

work=$(mktemp -d)
Xvfb :93 -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:93 QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wait_mapped() { # name: returns once a viewable window of that name exists
  until xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; do :; done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_percent() { # pid seconds
  a=$(cpu_ticks "$1"); sleep "$2"; b=$(cpu_ticks "$1")
  awk -v d=$((b - a)) -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f\n", 100 * d / hz / s}'
}

echo "== start-up, median of $runs runs"
: > "$work/paint"; : > "$work/map"; : > "$work/peermap"
for _ in $(seq "$runs"); do
  start=$(now_ns)
  (cd "$work" && exec "$probe" > "$work/out") &
  pid=$!
  wait_mapped HexHive; mapped=$(now_ns)
  until grep -q first-paint-ns "$work/out"; do sleep 0.01; done
  painted=$(awk '/first-paint-ns/ {print $2}' "$work/out")
  echo $(( (painted - start) / 1000000 )) >> "$work/paint"
  echo $(( (mapped - start) / 1000000 )) >> "$work/map"
  kill $pid; wait $pid 2>/dev/null || true
  if [ -x "$peer" ]; then
    start=$(now_ns)
    HOME="$work" "$peer" >/dev/null 2>&1 &
    pid=$!
    wait_mapped gtkballs; mapped=$(now_ns)
    echo $(( (mapped - start) / 1000000 )) >> "$work/peermap"
    kill $pid; wait $pid 2>/dev/null || true
  fi
done
echo "hexhive  first painted frame: $(median < "$work/paint") ms; mapped window: $(median < "$work/map") ms"
[ -x "$peer" ] && echo "gtkballs mapped window: $(median < "$work/peermap") ms"

echo "== memory after 5 s, CPU over 20 s"
(cd "$work" && exec "$probe" --close-help >/dev/null) &
pid=$!
sleep 5
echo "hexhive  resident: $(( $(rss_kb $pid) / 1024 )) MB; idle CPU: $(cpu_percent $pid 20) %"
kill $pid; wait $pid 2>/dev/null || true

(cd "$work" && exec "$probe" --select-ball >/dev/null) &
pid=$!
sleep 5
echo "hexhive  CPU with a ball bouncing: $(cpu_percent $pid 20) %"
kill $pid; wait $pid 2>/dev/null || true

"$(dirname "$probe")/perf_floor" >/dev/null 2>&1 &
pid=$!
sleep 5
echo "bare Qt widget repainting one ball-sized rectangle 25 times a second: $(cpu_percent $pid 20) %"
kill $pid; wait $pid 2>/dev/null || true

if [ -x "$peer" ]; then
  HOME="$work" "$peer" >/dev/null 2>&1 &
  pid=$!
  sleep 5
  echo "gtkballs resident: $(( $(rss_kb $pid) / 1024 )) MB; idle CPU: $(cpu_percent $pid 20) %"
  kill $pid; wait $pid 2>/dev/null || true
fi
