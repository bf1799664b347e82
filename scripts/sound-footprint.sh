#!/bin/sh
# Libraries, threads and resident set of the game before and after its first
# clearing: a greedy player makes moves under Xvfb until one clears, with a
# private PulseAudio server (a null sink) to play the clearing sound on.
#   scripts/sound-footprint.sh [PROBE] [RUNS]
# PROBE defaults to build/bench/sound_footprint (build with -DHEXHIVE_BENCH=ON);
# it loads the sound module from ../lib/hexhive beside its own folder.
set -eu
probe=$(readlink -f "${1:-build/bench/sound_footprint}")
runs=${2:-3}
[ -x "$probe" ] || { echo "no $probe; build with -DHEXHIVE_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config" HOME="$work" XDG_RUNTIME_DIR="$work"
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
display=$(head -n1 < "$work/displayfd")
pulseaudio --daemon=no --exit-idle-time=-1 -n --disallow-exit --use-pid-file=no \
  "--load=module-null-sink sink_name=hexhive" \
  "--load=module-native-protocol-unix auth-anonymous=1 socket=$work/native" >/dev/null 2>&1 &
pulse=$!
trap 'kill $pulse $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb PULSE_SERVER="unix:$work/native"
until pactl info >/dev/null 2>&1; do sleep 0.1; done

for run in $(seq "$runs"); do
  echo "run $run"
  (cd "$work" && timeout 300 "$probe")
done
