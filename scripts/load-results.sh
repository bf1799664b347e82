#!/bin/sh
# Bounded load test of the results server on loopback: requests a second and
# 99th-percentile latency of publishing and of a level page, against SQLite
# and against a PostgreSQL server started for the run. Each wrk run lasts
# LOAD_SECONDS (default 10), so the whole test ends within a minute; it then
# counts the stored rows against the publishes that were answered.
set -eu
build=$(readlink -f "${1:-build-bench}")
here=$(dirname "$(readlink -f "$0")")
seconds=${LOAD_SECONDS:-10}
connections=${LOAD_CONNECTIONS:-16}
server="$build/results/hexhive-results"
[ -x "$server" ] || { echo "no $server: build the hexhive-results target first" >&2; exit 1; }

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

# One store: load-results.sh BUILD --store DATABASE LABEL
run_store() {
  database=$1 label=$2
  work=$(mktemp -d)
  "$server" --listen 127.0.0.1:0 --database "$database" --publish-limit 100000000 \
    --threads $((connections + 8)) --quiet 2>"$work/server.log" &
  pid=$!
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$work"' EXIT
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$work/server.log"; exit 1; }
  base="http://127.0.0.1:$port"

  wrk -t 2 -c "$connections" -d "${seconds}s" --latency -s "$here/load/publish.lua" \
    "$base" -- "$(cache_value HEXHIVE_CRYPTO_MASK)" "$(cache_value HEXHIVE_CRYPTO_START)" \
    "$(cache_value HEXHIVE_PRODUCT_CODE)" >"$work/publish.txt"
  wrk -t 2 -c "$connections" -d "${seconds}s" --latency "$base/level/2" >"$work/page.txt"

  rows=0
  for level in 1 2 3; do
    n=$(curl -s "$base/api/results?level=$level&limit=1" | sed -n 's/.*"total":\([0-9]*\).*/\1/p')
    rows=$((rows + n))
  done
  report "$label" publish "$work/publish.txt"
  published=$(awk '/requests in/ {print $1}' "$work/publish.txt")
  failed=$(awk '/Non-2xx/ {print $NF}' "$work/publish.txt")
  answered=$((published - ${failed:-0}))
  echo "$label rows stored: $rows, publishes answered 200: $answered"
  report "$label" "level page" "$work/page.txt"
  [ "$rows" -ge "$answered" ] || { echo "$label: results were lost"; exit 1; }
}

report() { # label what wrk-output
  awk -v label="$1" -v what="$2" '
    /Requests\/sec/ {rps = $2}
    / 99%/ {p99 = $2}
    /Non-2xx/ {errors += $NF}
    /Socket errors/ {socket = $0}
    END {printf "%s %s: %s requests/s, p99 %s, non-2xx %d%s\n", label, what, rps, p99,
                errors, socket ? ", " socket : ""}' "$3"
}

if [ "${2:-}" = --store ]; then
  run_store "$3" "$4"
  exit 0
fi

echo "== results server load, $connections connections, ${seconds}s a run, $(nproc) cores"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$0" "$build" --store "sqlite:$scratch/load.sqlite" SQLite
"$here/../tests/results/with_postgres.sh" sh -c \
  'if [ -n "${HEXHIVE_TEST_POSTGRES:-}" ]; then exec "$0" "$1" --store "$HEXHIVE_TEST_POSTGRES" PostgreSQL; fi' \
  "$0" "$build"
