# Sourced by perf.sh: prints its figures as one table, the medians of every
# app side by side and the game's figure over the best peer's.
#
# Uses from perf.sh: $apps $runs $moves, shown.
# shellcheck shell=sh disable=SC2154

# The lowest of an app's medians in a figure, and its app; for the ratio and
# the bold mark.
best() { # figure apps...
  figure=$1; shift
  for app in "$@"; do echo "$(shown "$app" "$figure") $app"; done |
    awk '$1 != "-"' | sort -n | head -n1
}

# A figure of every app; with "ratio" the best marked and the game's figure
# over the best peer's, with "mark" only the best marked.
row() { # label figure unit ratio|mark|plain
  # shellcheck disable=SC2086 # the apps, one word each
  best_all=$(best "$2" $apps | awk '{print $2}')
  # shellcheck disable=SC2086
  best_peer=$(best "$2" $peers_in | awk '{print $1}')
  printf '| %s |' "$1"
  for app in $apps; do
    value=$(shown "$app" "$2")
    if [ "$app" = "$best_all" ] && [ "$4" != plain ]; then printf ' **%s%s** |' "$value" "$3"
    else printf ' %s%s |' "$value" "$3"; fi
  done
  if [ "$4" = ratio ]; then
    awk -v h="$(shown hexhive "$2")" -v p="${best_peer:--}" \
      'BEGIN {if (h != "-" && p != "-" && p > 0) printf " %.2f |\n", h / p; else print " — |"}'
  else
    echo " — |"
  fi
}

# Two figures of every app in one cell, "a / b", with no mark or ratio.
pair() { # label figure figure unit
  printf '| %s |' "$1"
  for app in $apps; do printf ' %s / %s%s |' "$(shown "$app" "$2")" "$(shown "$app" "$3")" "$4"; done
  echo " — |"
}

peers_in=$(echo "$apps" | sed 's/^hexhive//')
echo
echo "medians of $runs runs; $moves moves picked from the screen"
printf '| figure, same run |'
for app in $apps; do
  case "$app" in hexhive) printf ' HexHive |' ;; *) printf ' %s |' "$app" ;; esac
done
echo " HexHive / best |"
printf '|---|'
for _ in $apps; do printf -- '---|'; done
echo '---|'
row "game CPU per move" move_ms " ms" ratio
row "game + X server over the $moves moves" with_x " s" ratio
row "context switches a second while playing" switches "" ratio
row "CPU with the help window open (peers: idle)" help " %" mark
row "game CPU while one ball bounces" cpu " %" ratio
row "X server while one ball bounces" xcpu " %" ratio
row "frames a second while one ball bounces" fps "" plain
row "game + X server a frame shown while one ball bounces" frame_us " µs" ratio
row "exec → first full frame" paint " ms" ratio
row "RSS after start (help window open)" rss_start " MB" ratio
row "RSS after the $moves moves" rss_moves " MB" ratio
pair "X server's memory for the app, after start / after the moves" x_start x_moves " MB"
row "RSS + the X server's memory for it, after the moves" whole " MB" ratio
pair "libraries / threads after the moves" libs threads ""
row "lines cleared in the moves" clears "" plain
echo
echo "The floor of a Qt program here, same run (bench/perf_floor: a bare window of the game's large"
echo "size and hexagonal shape where the game's stands, Qt's buffer given back, copying a bounce's 19"
echo "kept pictures in turn, 25 a second, the pointer resting on them): RSS $(shown floor rss) MB;"
echo "its CPU $(shown floor cpu) %, the X server's $(shown floor xcpu) %; $(shown floor fps) frames a second,"
echo "$(shown floor frame_us) µs of both a frame. With what the game cannot drop added (its board's"
echo "background kept at this size, text in its four faces, the sound library loaded): RSS"
echo "$(shown floor parts_rss) MB."
