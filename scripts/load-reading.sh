#!/bin/sh
# The reading pages over a million stored results: the search by name, a
# player's page and a level's feed, each asked by wrk for LOAD_SECONDS (default
# 10) with another name or level every time, against SQLite and against a
# PostgreSQL started for the run. The server keeps no page (--page-seconds 0),
# so every request reaches the store. Prints requests a second and p99 of each.
#   load-reading.sh BUILD
set -eu
build=$(readlink -f "${1:-build-bench}")
here=$(dirname "$(readlink -f "$0")")
seconds=${LOAD_SECONDS:-10}
connections=${LOAD_CONNECTIONS:-16}
rows=${LOAD_ROWS:-1000000}
server="$build/results/hexhive-results"
[ -x "$server" ] || { echo "no $server: build the hexhive-results target first" >&2; exit 1; }

# The rows as SQL both dialects read: 200,000 names, each on several levels.
fill_sql() { # the numbers' source, e.g. "generate_series(1, N) AS s(i)"
  echo "INSERT INTO results (level, score, name, arrived, name_key)"
  echo " SELECT 1 + i % 3, (i * 7919) % 5000000, 'Player ' || (i % 200000),"
  # "WHERE true" lets SQLite tell the upsert from a join.
  echo "  1797292800000 - i * 1000, 'player ' || (i % 200000) FROM $1"
  echo " WHERE true ON CONFLICT DO NOTHING;"
}

start_server() { # database log
  "$server" --listen 127.0.0.1:0 --database "$1" --page-seconds 0 --read-limit 0 --quiet 2>"$2" &
  pid=$!
  port=""
  for _ in $(seq 600); do
    port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$2")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$2"; exit 1; }
}

report() { # label what wrk-output
  awk -v label="$1" -v what="$2" '
    /Requests\/sec/ {rps = $2}
    / 99%/ {p99 = $2}
    / 50%/ {p50 = $2}
    /Non-2xx/ {errors += $NF}
    END {printf "%s %s: %s requests/s, p50 %s, p99 %s, non-2xx %d\n", label, what, rps, p50,
                p99, errors}' "$3"
}

run_store() { # database label
  work=$(mktemp -d)
  # Under set -e a failing command in the trap would end it early.
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
  start_server "$1" "$work/server.log" # makes the tables
  kill "$pid"; wait "$pid" 2>/dev/null || true
  started=$(date +%s)
  if [ "${1#sqlite:}" != "$1" ]; then
    { echo "PRAGMA journal_mode = WAL; BEGIN;"
      fill_sql "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows) SELECT i FROM n)"
      echo "COMMIT;"; } | sqlite3 "${1#sqlite:}" >/dev/null
  else
    # Row by row, the trigger that keeps the counts would update the same few
    # rows a million times in one transaction; the counts are made once instead,
    # as the schema's own upgrade makes them.
    { echo "BEGIN; ALTER TABLE results DISABLE TRIGGER results_counted;"
      fill_sql "generate_series(1::bigint, $rows) AS s(i)"
      echo "ALTER TABLE results ENABLE TRIGGER results_counted; DELETE FROM tally;"
      for bits in 24 16 8 0; do
        echo "INSERT INTO tally SELECT level, $bits, score >> $bits, count(*) FROM results GROUP BY 1, 3;"
      done
      echo "COMMIT;"; } | psql -q -v ON_ERROR_STOP=1 "$1" >/dev/null
    # As autovacuum would in time; done now, it does not run beside the measuring.
    psql -q -c "VACUUM ANALYZE results" -c "VACUUM ANALYZE tally" -c "CHECKPOINT" "$1" >/dev/null
  fi
  start_server "$1" "$work/server.log"
  # The server may take a moment before its first answer from the store.
  for _ in $(seq 50); do
    stored=0
    for level in 1 2 3; do
      n=$(curl -s "http://127.0.0.1:$port/api/results?level=$level&limit=1" |
            sed -n 's/.*"total":\([0-9]*\).*/\1/p')
      stored=$((stored + ${n:-0}))
    done
    [ "$stored" -eq "$rows" ] && break
    sleep 0.2
  done
  echo "$2: $stored results stored in $(($(date +%s) - started)) s"
  [ "$stored" -eq "$rows" ] || { echo "$2: the store holds $stored results, not $rows"; exit 1; }
  for what in search player feed; do
    wrk -t 2 -c "$connections" -d "${seconds}s" --latency -s "$here/load/reading.lua" \
      "http://127.0.0.1:$port" -- "$what" >"$work/$what.txt"
    report "$2" "$what" "$work/$what.txt"
  done
}

if [ "${2:-}" = --store ]; then
  run_store "$3" "$4"
  exit 0
fi

echo "== reading pages over $rows results, $connections connections, ${seconds}s a run, $(nproc) cores"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$0" "$build" --store "sqlite:$scratch/reading.sqlite" SQLite
"$here/../tests/results/with_postgres.sh" sh -c \
  'if [ -n "${HEXHIVE_TEST_POSTGRES:-}" ]; then exec "$0" "$1" --store "$HEXHIVE_TEST_POSTGRES" PostgreSQL; fi' \
  "$0" "$build"
