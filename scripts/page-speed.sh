#!/bin/sh
# Lighthouse's performance score of the results server's pages (front page, a
# level, a player's page, an error page) at desktop and mobile settings, the
# median of three runs each. The score is taken under simulated throttling on
# whatever else the machine runs, so it is a figure to watch, measured here; the
# suite tests what does not depend on speed (tests/results/check_pages.mjs).
#   page-speed.sh BUILD [REPORT_DIR]
set -eu
build=$(readlink -f "${1:-build-results}")
root=$(readlink -f "$(dirname "$(readlink -f "$0")")/..")
server="$build/results/hexhive-results"
[ -x "$server" ] || { echo "no $server: build the hexhive-results target first" >&2; exit 1; }
[ -d "$root/node_modules/lighthouse" ] ||
  { echo "the page tools are not installed (npm ci in $root)" >&2; exit 1; }

. "$root/tests/results/server_rig.sh"
reports=${2:-$work/reports}

start_server "sqlite:$work/speed.sqlite" # makes the tables
stop_server
# Enough results for a second page of each level, and a player on two levels.
sqlite3 "$work/speed.sqlite" <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 210)
INSERT INTO results (level, score, name, arrived, name_key)
  SELECT 1 + i % 3, 9000 - i * 37, 'Player ' || i, 1797292800000 - i * 1000, 'player ' || i FROM n;
INSERT INTO results (level, score, name, arrived, name_key)
  VALUES (2, 8800, 'Ann', 1797292800000, 'ann'), (1, 4200, 'Ann', 1797292800000, 'ann');
SQL
start_server "sqlite:$work/speed.sqlite"

echo "== page speed (Lighthouse performance), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
node "$root/tests/results/check_pages.mjs" --speed "$base" "$reports" \
  "front=/" "level=/level/2" "player=/player?name=Ann" "error=/level/9!"
