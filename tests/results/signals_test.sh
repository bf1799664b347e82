#!/bin/sh
# The server as a service manager drives it: SIGHUP reads the settings file
# again (a broken one changes nothing), SIGTERM ends it cleanly, and under the
# journal each line says its severity.
#   signals_test.sh SERVER ENCODE-RESULT
set -u
server=$1 encode=$2
. "$(dirname "$0")/server_rig.sh"

publish() { # score
  curl -s -o /dev/null -w '%{http_code}' "$base/cgi-bin/gameres.pl?e=$("$encode" "$1" 1 Ann)"
}
# Waits until the log holds TEXT, for 30 s at most.
logged() { # text
  for _ in $(seq 300); do
    grep -q "$1" "$work/server.log" && return 0
    sleep 0.1
  done
  return 1
}

"$server" --version | grep -Eq '^hexhive-results [0-9]+\.[0-9]+\.[0-9]+$' ||
  fail "--version: $("$server" --version)"
"$server" --help | grep -q -- '--config' || fail "--help does not name --config"
printf 'listen = 127.0.0.1:1\nnot a setting\n' >"$work/bad.conf"
"$server" --config "$work/bad.conf" 2>"$work/err.txt" && fail "a broken settings file was taken"
grep -q 'bad.conf: line 2' "$work/err.txt" || fail "no line named: $(cat "$work/err.txt")"

cat >"$work/results.conf" <<CONF
# as a package would ship it
publish-limit = 1000
quiet = false
CONF
# Standard error is the log file; JOURNAL_STREAM names it as the journal would.
touch "$work/server.log"
quiet_flag="" JOURNAL_STREAM=$(stat -c '%d:%i' "$work/server.log") \
  start_server "sqlite:$work/r.sqlite" --config "$work/results.conf"
[ "$(publish 1)" = 303 ] && [ "$(publish 2)" = 303 ] || fail "publishes before the reload"
grep -q '^<5>hexhive-results: serving' "$work/server.log" || fail "no notice prefix"
grep -q '^<6>127.0.0.1 GET /cgi-bin/gameres.pl 303' "$work/server.log" ||
  fail "request lines carry no info prefix: $(cat "$work/server.log")"

echo 'publish-limit = 1' >>"$work/results.conf"
kill -HUP "$server_pid"
logged 'settings reloaded from' || fail "no reload said"
kill -0 "$server_pid" || { echo "SIGHUP ended the server"; exit 1; }
[ "$(publish 3)" = 303 ] || fail "the first publish after the reload"
[ "$(publish 4)" = 429 ] || fail "the reloaded publish limit does not hold"

echo 'publish-limit = none' >>"$work/results.conf"
kill -HUP "$server_pid"
logged '^<3>hexhive-results: settings not reloaded' || fail "a broken reload was not said as an error"
kill -0 "$server_pid" || { echo "a broken settings file ended the server"; exit 1; }
[ "$(curl -s -o /dev/null -w '%{http_code}' "$base/level/1")" = 200 ] ||
  fail "not serving after a broken reload"

kill -TERM "$server_pid"
wait "$server_pid"
status=$?
server_pid=""
[ "$status" -eq 0 ] || fail "SIGTERM ended the server with status $status"
grep -q 'stopping' "$work/server.log" || fail "the stop was not said"

# Without a settings file a reload is harmless.
start_server "sqlite:$work/r.sqlite"
kill -HUP "$server_pid"
logged 'nothing changed' || fail "no word on a reload without a settings file"
[ "$(curl -s -o /dev/null -w '%{http_code}' "$base/level/1")" = 200 ] || fail "not serving"
kill -INT "$server_pid"
wait "$server_pid" || fail "SIGINT ended the server with status $?"
server_pid=""

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "signals: all passed"
