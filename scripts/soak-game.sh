#!/bin/sh
# The whole game under random play for an hour's worth of actions (ACTIONS,
# default 6500: a player's pace is about 110 a minute), played fifty times
# faster under Xvfb: moves, every window and its buttons, Size, drags, hovering
# and typing. Prints the resident set as it goes and fails when it ends more
# than SOAK_MAX_GROWTH_KB (default 5120) above where it stood once every kind
# of picture had been shown (after the first WARMUP actions, default 500).
set -eu
build=$(readlink -f "${1:-build-bench}")
actions=${ACTIONS:-6500}
warmup=${WARMUP:-500}
limit=${SOAK_MAX_GROWTH_KB:-5120}
probe=$build/bench/perf_game
[ -x "$probe" ] || { echo "no $probe; build with -DHEXHIVE_BENCH=ON" >&2; exit 1; }

work=$(mktemp -d)
# The player's settings (keys, colour marks) of this run only, never the user's.
export XDG_CONFIG_HOME="$work/config"
# Publish opens the results page in the desktop's browser, which Qt reaches
# through xdg-open: a stand-in takes the addresses, so that a soak never sends a
# request off this machine.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$*" >>"$work/opened"
EOS
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
unset BROWSER DEFAULT_BROWSER
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
xvfb=$!
display=$(head -n1 < "$work/displayfd")
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"

# Bounded in time whatever the machine's load: a loaded machine plays fewer actions.
(cd "$work" && timeout 900 "$probe" --soak "$actions" 2>/dev/null) | grep rss-kb | tee "$work/rss" || true
[ -s "$work/opened" ] && echo "addresses the game opened (kept here, not sent): $(wc -l <"$work/opened")"
awk -v warmup="$warmup" -v limit="$limit" '
  $4 == warmup {start = $2}
  {end = $2; played = $4}
  END {
    if (!start) {print "the run ended before the warm-up"; exit 1}
    printf "resident set after %d actions: %.1f MB; after %d: %.1f MB; growth %+.1f MB\n",
           warmup, start / 1024, played, end / 1024, (end - start) / 1024
    exit (end - start > limit)
  }' "$work/rss"
