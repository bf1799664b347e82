#!/bin/sh
# Bounded load test of the results server on loopback, beside nginx serving the
# same page as a static file in the same run. Every wrk run lasts LOAD_SECONDS
# (default 5, at most 10) and each figure is the median of LOAD_ROUNDS runs
# (default 3). With LOAD_ROWS (default 1,000,000) results stored in level 2:
#   - publishing at 16 connections, requests a second and p99, without and with
#     a 300-move game's record (&g=, replayed by the server), in alternate runs
#   - the first and the last page of the level with pages kept in memory off
#   - the level page at 16 and 64 connections, beside nginx
#   - 10,000 held connections (half trickling, half idle) while a client reads
#   - PostgreSQL: two server processes at 64 connections each on one database
#     with max_connections 100; the database restarted during publishing
# A publish answered 200 that is not stored fails the run.
set -eu
build=$(readlink -f "${1:-build-bench}")
here=$(dirname "$(readlink -f "$0")")
seconds=${LOAD_SECONDS:-5}
rounds=${LOAD_ROUNDS:-3}
rows=${LOAD_ROWS:-1000000}
server="$build/results/hexhive-results"
selfplay="$build/tools/hexhive-selfplay"
[ -x "$server" ] || { echo "no $server: build the hexhive-results target first" >&2; exit 1; }
[ -x "$selfplay" ] || { echo "no $selfplay: build the hexhive-selfplay target first" >&2; exit 1; }
[ "$seconds" -le 10 ] || { echo "LOAD_SECONDS is at most 10" >&2; exit 2; }
command -v nginx >/dev/null || { echo "nginx is needed as the peer (Debian package nginx-light)" >&2; exit 1; }

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
mask=$(cache_value HEXHIVE_CRYPTO_MASK)
start=$(cache_value HEXHIVE_CRYPTO_START)
code=$(cache_value HEXHIVE_PRODUCT_CODE)

work=$(mktemp -d)
chmod 755 "$work"
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  for p in $pids; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_server NAME DATABASE [OPTIONS...]: starts a server, sets $port and $pid.
start_server() {
  name=$1 database=$2
  shift 2
  "$server" --listen 127.0.0.1:0 --database "$database" --publish-limit 100000000 --read-limit 0 --quiet \
    --max-per-address 100000 --max-connections 15000 "$@" 2>"$work/$name.log" &
  pid=$!
  pids="$pids $pid"
  port=""
  for _ in $(seq 600); do
    port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/$name.log")
    [ -n "$port" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/$name.log" >&2
  exit 1
}
stop_server() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# wrk_run OUTPUT CONNECTIONS URL [wrk arguments...]: one run, its figures appended
# to OUTPUT as "requests/s p99-ms non-2xx socket-errors answered-200".
wrk_run() {
  out=$1 connections=$2 url=$3
  shift 3
  wrk -t 2 -c "$connections" -d "${seconds}s" --latency "$url" "$@" >"$out.raw" 2>&1 || true
  awk '
    function ms(v) {
      if (v ~ /us$/) return v / 1000
      if (v ~ /ms$/) return v + 0
      if (v ~ /s$/) return v * 1000
      return v
    }
    /Requests\/sec/ {rps = $2}
    / 99%/ {p99 = ms($2)}
    /requests in/ {total = $1}
    /Non-2xx/ {bad = $NF}
    /Socket errors/ {gsub(",", ""); sock = $4 + $6 + $8 + $10}
    END {printf "%.0f %.2f %d %d %d\n", rps, p99, bad, sock, total - bad}' "$out.raw" >>"$out"
}

# median FILE COLUMN
median() {
  sort -g -k "$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {
    if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
    else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
sum_column() { awk -v c="$2" '{s += $c} END {print s + 0}' "$1"; }
say() { printf '%s\n' "$*" | tee -a "$work/report.txt"; }

publish_args() { # tag
  echo "-s $here/load/publish.lua -- $mask $start $code $1 2"
}

# A game of 300 moves at Expert (level 2), its record and its score.
game=$("$selfplay" --record 1 1 300)
game_record=$(printf '%s\n' "$game" | sed -n 1p)
game_score=$(printf '%s\n' "$game" | sed -n 's/^score=\([0-9]*\) .*/\1/p')
game_moves=$(printf '%s\n' "$game" | sed -n 's/.* moves=\([0-9]*\)$/\1/p')
game_args() { # tag
  echo "-s $here/load/publish.lua -- $mask $start $code $1 2 $game_score $game_record"
}

# The peer: nginx serving the page saved as a file, set up for speed as a static
# file server would be: two workers as the server has two event-loop threads, no
# access log (the server runs --quiet), sendfile with tcp_nopush, and the file kept
# open (open_file_cache), as the server keeps the page.
start_nginx() {
  mkdir -p "$work/www/level"
  curl -s "$1/level/2" >"$work/www/level/2.html"
  nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  user=""
  [ "$(id -u)" -eq 0 ] && user="user nobody nogroup;"
  cat >"$work/nginx.conf" <<EOF
$user
daemon off;
worker_processes 2;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  open_file_cache max=1000 inactive=60s;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    default_type "text/html; charset=utf-8";
    location / { try_files \$uri.html =404; }
  }
}
EOF
  nginx -c "$work/nginx.conf" -e "$work/nginx-error.log" &
  nginx_pid=$!
  pids="$pids $nginx_pid"
  for _ in $(seq 50); do
    curl -sf "http://127.0.0.1:$nginx_port/level/2" >/dev/null && return 0
    sleep 0.1
  done
  echo "nginx did not start" >&2
  cat "$work/nginx-error.log" >&2
  exit 1
}

stored_rows() { # base-url
  curl -s "$1/api/results?level=2&limit=1" | sed -n 's/.*"total":\([0-9]*\).*/\1/p'
}

# run_store LABEL DATABASE: the figures of one store, whose level 2 holds $rows.
run_store() {
  label=$1 database=$2
  # Pages kept in memory off: the first and last page cost what the store costs.
  start_server "$label-nocache" "$database" --page-seconds 0
  base="http://127.0.0.1:$port"
  before=$(stored_rows "$base")
  : >"$work/publish.txt"
  : >"$work/publish-game.txt"
  for round in $(seq "$rounds"); do
    # shellcheck disable=SC2046
    wrk_run "$work/publish.txt" 16 "$base" $(publish_args "$label-r$round")
    # shellcheck disable=SC2046
    wrk_run "$work/publish-game.txt" 16 "$base" $(game_args "$label-g$round")
  done
  total=$(stored_rows "$base")
  answered=$(($(sum_column "$work/publish.txt" 5) + $(sum_column "$work/publish-game.txt" 5)))
  say "$label: $before results in level 2 before publishing"
  say "$label publish, 16 connections: $(median "$work/publish.txt" 1) requests/s, p99 $(median "$work/publish.txt" 2) ms (medians of $rounds), non-2xx $(sum_column "$work/publish.txt" 3), socket errors $(sum_column "$work/publish.txt" 4)"
  say "$label publish with the game's record ($game_moves moves, ${#game_record} bytes), 16 connections: $(median "$work/publish-game.txt" 1) requests/s, p99 $(median "$work/publish-game.txt" 2) ms (medians of $rounds), non-2xx $(sum_column "$work/publish-game.txt" 3), socket errors $(sum_column "$work/publish-game.txt" 4)"
  say "$label stored after publishing: $total (answered 200: $answered, all distinct)"
  [ "$total" -ge $((before + answered)) ] || { say "$label: RESULTS WERE LOST"; exit 1; }
  # Each result that came with its game is stored verified: its own table's pages
  # (a request still under way when wrk stopped may be stored and not counted).
  answered_game=$(sum_column "$work/publish-game.txt" 5)
  verified_pages=$(curl -s "$base/level/2?verified=1" |
    sed -n 's/.*verified games: page 1 of \([0-9,]*\)<.*/\1/p' | tr -d ,)
  [ "${verified_pages:-0}" -ge $(((answered_game + 49) / 50)) ] ||
    { say "$label: $verified_pages pages of verified results for $answered_game published with their game"; exit 1; }
  last=$(((total + 49) / 50))
  : >"$work/first.txt"
  : >"$work/last.txt"
  for round in $(seq "$rounds"); do
    wrk_run "$work/first.txt" 16 "$base/level/2"
    wrk_run "$work/last.txt" 16 "$base/level/2?page=$last"
  done
  say "$label first page, not kept: $(median "$work/first.txt" 1) requests/s, p99 $(median "$work/first.txt" 2) ms"
  say "$label last page ($last), not kept: $(median "$work/last.txt" 1) requests/s, p99 $(median "$work/last.txt" 2) ms"
  stop_server "$pid"

  start_server "$label" "$database"
  base="http://127.0.0.1:$port"
  server_pid=$pid
  start_nginx "$base"
  for connections in 16 64; do
    : >"$work/ours.txt"
    : >"$work/nginx.txt"
    for round in $(seq "$rounds"); do
      wrk_run "$work/ours.txt" "$connections" "$base/level/2"
      wrk_run "$work/nginx.txt" "$connections" "http://127.0.0.1:$nginx_port/level/2"
    done
    ours=$(median "$work/ours.txt" 1)
    theirs=$(median "$work/nginx.txt" 1)
    say "$label level page, $connections connections: $ours requests/s (p99 $(median "$work/ours.txt" 2) ms) beside nginx $theirs requests/s (p99 $(median "$work/nginx.txt" 2) ms): $(awk -v a="$ours" -v b="$theirs" 'BEGIN {printf "%.2f", a / b}') of nginx"
  done
  stop_server "$nginx_pid"
  if [ "$label" = SQLite ]; then
    held "$base" "$server_pid"
  fi
  stop_server "$server_pid"
}

# 10,000 connections held while a normal client reads the level page.
held() { # base-url server-pid
  : >"$work/held.txt"
  python3 "$here/load/hold.py" 127.0.0.1 "${1##*:}" 10000 $((seconds + 3)) 3 >"$work/hold.out" &
  hold_pid=$!
  pids="$pids $hold_pid"
  sleep 2 # the holder opens its connections first
  rss_before=$(awk '/VmRSS/ {print $2}' "/proc/$2/status")
  wrk_run "$work/held.txt" 4 "$1/level/2"
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$2/status")
  wait "$hold_pid" || true
  say "10,000 held connections: $(cat "$work/hold.out")"
  say "  a client at 4 connections meanwhile: $(awk '{print $1}' "$work/held.txt") requests/s, p99 $(awk '{print $2}' "$work/held.txt") ms, non-2xx $(awk '{print $3}' "$work/held.txt"), socket errors $(awk '{print $4}' "$work/held.txt")"
  say "  server resident memory: $((rss_before / 1024)) MiB as they were held, $((rss / 1024)) MiB after the client's run"
}

fill_sqlite() { # file
  start_server fill "sqlite:$1"
  stop_server "$pid"
  sqlite3 "$1" "PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; PRAGMA cache_size = -400000;
    WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < $rows)
    INSERT INTO results (level, score, name, arrived)
    SELECT 2, (n * 7919) % 1000003, 'fill ' || n, 1700000000000 + n FROM g;
    PRAGMA journal_mode = WAL;" >/dev/null
}

fill_postgres() { # conninfo
  start_server fill "$1" --connections 1
  stop_server "$pid"
  # A million row triggers in one transaction would update the same counts a
  # million times; the rows go in with triggers off and the counts are made once.
  psql -q -v ON_ERROR_STOP=1 -d "$1" >/dev/null <<SQL
SET session_replication_role = replica;
INSERT INTO results (level, score, name, arrived)
  SELECT 2, (n * 7919) % 1000003, 'fill ' || n, 1700000000000 + n
  FROM generate_series(1::bigint, $rows) AS n;
DELETE FROM tally;
INSERT INTO tally SELECT level, 24, score >> 24, count(*) FROM results GROUP BY 1, 3;
INSERT INTO tally SELECT level, 16, score >> 16, count(*) FROM results GROUP BY 1, 3;
INSERT INTO tally SELECT level, 8, score >> 8, count(*) FROM results GROUP BY 1, 3;
INSERT INTO tally SELECT level, 0, score, count(*) FROM results GROUP BY 1, 3;
VACUUM ANALYZE results;
VACUUM ANALYZE tally;
SQL
}

# Two processes at 64 connections each on one database with max_connections 100,
# then a restart of the database during publishing.
postgres_extras() { # conninfo
  start_server two-a "$1"
  a_pid=$pid a_port=$port
  start_server two-b "$1"
  b_pid=$pid b_port=$port
  : >"$work/two-a.txt"
  : >"$work/two-b.txt"
  # shellcheck disable=SC2046
  wrk_run "$work/two-a.txt" 64 "http://127.0.0.1:$a_port" $(publish_args two-a) &
  wrk_a=$!
  # shellcheck disable=SC2046
  wrk_run "$work/two-b.txt" 64 "http://127.0.0.1:$b_port/level/2" &
  wrk_b=$!
  sleep 1
  psql_ok=no
  psql -q -d "$1" -c "SELECT 1" >/dev/null 2>&1 && psql_ok=yes
  wait "$wrk_a" "$wrk_b"
  say "PostgreSQL, two processes at 64 connections each (publishing, and reading the level page), max_connections 100:"
  say "  publishing: $(awk '{print $1}' "$work/two-a.txt") requests/s, p99 $(awk '{print $2}' "$work/two-a.txt") ms, non-2xx $(awk '{print $3}' "$work/two-a.txt"), socket errors $(awk '{print $4}' "$work/two-a.txt")"
  say "  reading: $(awk '{print $1}' "$work/two-b.txt") requests/s, p99 $(awk '{print $2}' "$work/two-b.txt") ms, non-2xx $(awk '{print $3}' "$work/two-b.txt"), socket errors $(awk '{print $4}' "$work/two-b.txt")"
  say "  psql could connect meanwhile: $psql_ok; 'too many clients' in the logs: $(cat "$work/two-a.log" "$work/two-b.log" | grep -c 'too many clients' || true)"
  stop_server "$b_pid"

  : >"$work/restart.txt"
  : >"$work/after.txt"
  # shellcheck disable=SC2046
  wrk_run "$work/restart.txt" 16 "http://127.0.0.1:$a_port" $(publish_args restart) &
  wrk_a=$!
  sleep 1
  $HEXHIVE_TEST_POSTGRES_RESTART >/dev/null
  wait "$wrk_a"
  # shellcheck disable=SC2046
  wrk_run "$work/after.txt" 16 "http://127.0.0.1:$a_port" $(publish_args after)
  say "PostgreSQL restarted during publishing: non-2xx while it was down $(awk '{print $3}' "$work/restart.txt") of $(awk '{print $3 + $5}' "$work/restart.txt");"
  say "  publishing once it was back: $(awk '{print $1}' "$work/after.txt") requests/s, p99 $(awk '{print $2}' "$work/after.txt") ms, non-2xx $(awk '{print $3}' "$work/after.txt")"
  say "  lines in the server's log: $(wc -l <"$work/two-a.log")"
  stop_server "$a_pid"
}

if [ "${2:-}" = --postgres ]; then
  if [ -z "${HEXHIVE_TEST_POSTGRES:-}" ]; then
    echo "PostgreSQL half skipped: no server was started"
    exit 0
  fi
  fill_postgres "$HEXHIVE_TEST_POSTGRES"
  run_store PostgreSQL "$HEXHIVE_TEST_POSTGRES"
  postgres_extras "$HEXHIVE_TEST_POSTGRES"
  cat "$work/report.txt" >>"$3"
  exit 0
fi

say "== results server load: $rows results in level 2, ${seconds}s a run, medians of $rounds, $(nproc) cores, $(nginx -v 2>&1)"
fill_sqlite "$work/load.sqlite"
run_store SQLite "sqlite:$work/load.sqlite"
cp "$work/report.txt" "$work/all.txt"
HEXHIVE_TEST_POSTGRES_MAX_CONNECTIONS=100 "$here/../tests/results/with_postgres.sh" \
  "$0" "$build" --postgres "$work/all.txt"
echo "== summary"
cat "$work/all.txt"
