#!/bin/sh
# Runs a command beside a PostgreSQL server of its own: a scratch cluster owned
# by an unprivileged user, reached only through a Unix socket in the scratch
# folder, so parallel runs never meet. The command finds the connection string
# in HEXHIVE_TEST_POSTGRES, and a command that restarts the server in
# HEXHIVE_TEST_POSTGRES_RESTART (and to stop and start it, in
# HEXHIVE_TEST_POSTGRES_STOP and _START). HEXHIVE_TEST_POSTGRES_MAX_CONNECTIONS sets the
# server's max_connections (default 200). Where no server can be started the
# command runs without it and the reason is said plainly.
set -u
[ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }


bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL NOT STARTED, its half of the tests is skipped: initdb not found (Debian package postgresql)"
  exec "$@"
fi

scratch=$(mktemp -d /tmp/hexhive-pg.XXXXXX)
as=""
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  chown nobody "$scratch"
  as="setpriv --reuid=nobody --regid=nogroup --clear-groups --"
fi
chmod 700 "$scratch"
pgctl() { $as "$bindir/pg_ctl" -D "$scratch/data" "$@"; }
cleanup() {
  pgctl stop -m immediate >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ! $as "$bindir/initdb" -D "$scratch/data" -U hexhive --auth=trust -E UTF8 --locale=C \
       >"$scratch/initdb.log" 2>&1; then
  echo "PostgreSQL NOT STARTED, its half of the tests is skipped: initdb failed:"
  cat "$scratch/initdb.log"
  unset HEXHIVE_TEST_POSTGRES
  "$@"; exit $?
fi
# In the cluster's own settings, so that a plain start (or restart) keeps them.
cat >>"$scratch/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$scratch'
port = 5432
fsync = off
max_connections = ${HEXHIVE_TEST_POSTGRES_MAX_CONNECTIONS:-200}
EOF
if ! pgctl -w -t 60 -l "$scratch/server.log" start >/dev/null 2>&1; then
  echo "PostgreSQL NOT STARTED, its half of the tests is skipped: the server did not start:"
  cat "$scratch/server.log"
  unset HEXHIVE_TEST_POSTGRES
  "$@"; exit $?
fi
"$bindir/createdb" -h "$scratch" -p 5432 -U hexhive hexhive || {
  echo "createdb failed"; exit 1; }
export HEXHIVE_TEST_POSTGRES="postgresql://hexhive@/hexhive?host=$scratch&port=5432"
export HEXHIVE_TEST_POSTGRES_RESTART="$as $bindir/pg_ctl -D $scratch/data -w -t 60 -l $scratch/server.log restart -m fast"
export HEXHIVE_TEST_POSTGRES_STOP="$as $bindir/pg_ctl -D $scratch/data -w -t 60 stop -m fast"
export HEXHIVE_TEST_POSTGRES_START="$as $bindir/pg_ctl -D $scratch/data -w -t 60 -l $scratch/server.log start"
echo "PostgreSQL $("$bindir/postgres" --version | awk '{print $3}') started in $scratch"
"$@"
