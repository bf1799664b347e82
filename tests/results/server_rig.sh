# Sourced by the results server's script tests: a work folder removed at exit,
# failures counted, and the real server started on a free port. Expects
# $server, the program.
# shellcheck shell=sh
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the server on DATABASE with any further options; sets server_pid and
# base, the address it serves. Quiet unless quiet_flag is set empty.
start_server() { # database [option...]
  database=$1
  shift
  "$server" --listen 127.0.0.1:0 --database "$database" ${quiet_flag---quiet} "$@" 2>"$work/server.log" &
  server_pid=$!
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }
  base="http://127.0.0.1:$port"
}
stop_server() {
  kill "$server_pid"
  wait "$server_pid"
  server_pid=""
}
