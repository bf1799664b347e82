#!/bin/sh
# /healthz while publishes cannot be stored, and after: the real server on a
# SQLite file on a small tmpfs filled to the last byte, then on one whose files
# may not grow (a file size limit set on the running server), then on a
# PostgreSQL that is stopped and started again (run under with_postgres.sh;
# skipped without one). /healthz says 503 from a failed write of a result until
# one is stored again, however its own small probe fares.
#   health_test.sh SERVER ENCODE-RESULT
set -u
server=$1 encode=$2
. "$(dirname "$0")/server_rig.sh"

health() { curl -s -o "$work/health.txt" -w '%{http_code}' "$base/healthz"; }
# Polls /healthz until it answers STATUS, for 30 s at most.
health_becomes() { # status
  for _ in $(seq 300); do
    [ "$(health)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Publishes a result of level 2 named NAME; a 303 (on to the player's row) is
# taken, and its name is noted as one that must be stored.
publish() { # score name
  code=$(curl -s -o /dev/null -w '%{http_code}' \
    "$base/cgi-bin/gameres.pl?e=$("$encode" "$1" 2 "$2")")
  [ "$code" = 303 ] && echo "$2" >>"$work/answered.txt"
  echo "$code"
}

# Asks /healthz COUNT times; true when every answer was STATUS.
health_stays() { # status count
  for _ in $(seq "$2"); do
    [ "$(health)" = "$1" ] || return 1
  done
}

# --- SQLite on a full disk
disk=$work/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=1m,mode=0700 hexhive-test "$disk" 2>"$work/mount.txt"; then
  echo "full-disk half SKIPPED: cannot mount a tmpfs here ($(cat "$work/mount.txt"))"
else
  trap 'umount "$disk" 2>/dev/null; cleanup' EXIT
  start_server "sqlite:$disk/full.sqlite" --publish-limit 100000
  : >"$work/answered.txt"
  [ "$(publish 100 before)" = 303 ] || fail "a publish before the disk filled was not taken"
  [ "$(health)" = 200 ] || fail "/healthz before the disk filled: $(cat "$work/health.txt")"
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
  # Long names, so that each result needs pages of its own.
  long=$(printf '%0300d' 0)
  # Some may still fit in the space SQLite's log already holds; publishes go
  # on until one is refused.
  i=0 refused=""
  while [ $i -lt 50 ] && [ -z "$refused" ]; do
    [ "$(publish $((200 + i)) "full $i $long")" = 503 ] && refused=1
    i=$((i + 1))
  done
  [ -n "$refused" ] || fail "with the disk full, 50 publishes were all taken"
  health_stays 503 10 ||
    fail "/healthz said $(health) while publishes failed: $(cat "$work/health.txt")"
  grep -q '^unavailable: .' "$work/health.txt" ||
    fail "/healthz gave no reason: $(cat "$work/health.txt")"
  rm "$disk/filler"
  # Room again, but nothing stored yet: the probe alone does not vouch for it.
  [ "$(health)" = 503 ] || fail "/healthz said 200 before a result was stored again"
  [ "$(publish 300 "room again")" = 303 ] || fail "a publish with room again was not taken"
  [ "$(health)" = 200 ] || fail "/healthz after a stored result: $(cat "$work/health.txt")"
  stop_server
  sqlite3 "$disk/full.sqlite" "SELECT name FROM results WHERE level = 2" | sort >"$work/stored.txt"
  missing=$(sort "$work/answered.txt" | comm -23 - "$work/stored.txt")
  [ -z "$missing" ] || fail "answered 303 but not stored on the full disk: $missing"
  umount "$disk" || fail "the tmpfs did not unmount"
  trap cleanup EXIT
  echo "full-disk half done, $failures failures so far"
fi

# --- SQLite, its files kept from growing
start_server "sqlite:$work/full.sqlite" --publish-limit 100000
: >"$work/answered.txt"
[ "$(publish 100 before)" = 303 ] || fail "a publish before the limit was not taken"
[ "$(health)" = 200 ] || fail "/healthz before the limit: $(cat "$work/health.txt")"
prlimit --pid "$server_pid" --fsize=4096:unlimited || { echo "prlimit failed"; exit 1; }
i=0 refused=0
while [ $i -lt 20 ]; do
  [ "$(publish $((200 + i)) "full $i")" = 503 ] && refused=$((refused + 1))
  i=$((i + 1))
done
[ "$refused" -eq 20 ] || fail "with no room, $refused of 20 publishes were refused, not all"
health_becomes 503 || fail "/healthz did not say 503 with no room"
grep -q '^unavailable: .*SQLite.*error' "$work/health.txt" ||
  fail "/healthz gave no reason: $(cat "$work/health.txt")"
health_stays 503 10 || fail "/healthz said $(health) while publishes failed"
# Room again: publishing resumes by itself, and /healthz says so once one is stored.
prlimit --pid "$server_pid" --fsize=unlimited:unlimited
i=0
while [ $i -lt 20 ]; do
  [ "$(publish $((300 + i)) "after $i")" = 303 ] || fail "publish 'after $i' not taken"
  i=$((i + 1))
done
[ "$(health)" = 200 ] || fail "/healthz still $(health) once results were stored: $(cat "$work/health.txt")"
stop_server
sqlite3 "$work/full.sqlite" "SELECT name FROM results WHERE level = 2" | sort >"$work/stored.txt"
missing=$(sort "$work/answered.txt" | comm -23 - "$work/stored.txt")
[ -z "$missing" ] || fail "answered 303 but not stored: $missing"
[ "$(wc -l <"$work/answered.txt")" -eq 21 ] || fail "expected 21 publishes taken"
echo "SQLite half done, $failures failures so far"

# --- PostgreSQL, stopped and started
if [ -z "${HEXHIVE_TEST_POSTGRES:-}" ]; then
  echo "PostgreSQL half skipped: no server was started for this run (see with_postgres.sh)"
else
  start_server "$HEXHIVE_TEST_POSTGRES" --publish-limit 100000
  : >"$work/answered.txt"
  [ "$(health)" = 200 ] || fail "/healthz on PostgreSQL: $(cat "$work/health.txt")"
  $HEXHIVE_TEST_POSTGRES_STOP >/dev/null || { echo "PostgreSQL did not stop"; exit 1; }
  health_becomes 503 || fail "/healthz did not say 503 while PostgreSQL was down"
  grep -q '^unavailable: .' "$work/health.txt" ||
    fail "/healthz gave no reason: $(cat "$work/health.txt")"
  [ "$(publish 400 down)" = 503 ] || fail "a publish while PostgreSQL was down was not refused"
  $HEXHIVE_TEST_POSTGRES_START >/dev/null || { echo "PostgreSQL did not start again"; exit 1; }
  # Back, the failed publish still counts until a result is stored.
  health_stays 503 3 || fail "/healthz said 200 with PostgreSQL back before a result was stored"
  taken=""
  for _ in $(seq 300); do
    [ "$(publish 500 back)" = 303 ] && { taken=1; break; }
    sleep 0.1
  done
  [ -n "$taken" ] || fail "a publish with PostgreSQL back was not taken"
  [ "$(health)" = 200 ] || fail "/healthz after a stored result on PostgreSQL: $(cat "$work/health.txt")"
  stop_server
  stored=$(psql -At -d "$HEXHIVE_TEST_POSTGRES" -c "SELECT name FROM results WHERE level = 2")
  [ "$stored" = back ] || fail "PostgreSQL holds '$stored', not the one result taken"
  echo "PostgreSQL half done, $failures failures so far"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "health: all passed"
