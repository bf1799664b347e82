#!/bin/sh
# /metrics as a monitor reads it: Debian's Prometheus scrapes the real server
# on loopback, and its queries see the requests and publishes made.
#   prometheus_test.sh SERVER ENCODE-RESULT
set -u
server=$1 encode=$2
command -v prometheus >/dev/null || {
  echo "SKIPPED: no prometheus (Debian package prometheus)"; exit 77; }
. "$(dirname "$0")/server_rig.sh"

prometheus_pid=""
trap '[ -n "$prometheus_pid" ] && kill "$prometheus_pid" && wait "$prometheus_pid"; cleanup' EXIT

start_server "sqlite:$work/r.sqlite"
curl -s -o /dev/null "$base/level/1"
curl -s -o /dev/null "$base/level/1"
curl -s -o /dev/null "$base/cgi-bin/gameres.pl?e=$("$encode" 1500 2 Ann)"

cat >"$work/prometheus.yml" <<CONF
global:
  scrape_interval: 1s
scrape_configs:
  - job_name: hexhive
    static_configs:
      - targets: ['127.0.0.1:$port']
CONF
# A free port for Prometheus's own page; taken again at once if another
# process wins it meanwhile.
for _ in 1 2 3 4 5; do
  web=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  prometheus --config.file="$work/prometheus.yml" --storage.tsdb.path="$work/tsdb" \
    --web.listen-address="127.0.0.1:$web" >"$work/prometheus.log" 2>&1 &
  prometheus_pid=$!
  for _ in $(seq 100); do
    curl -s "http://127.0.0.1:$web/-/ready" | grep -q Ready && break
    kill -0 "$prometheus_pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$prometheus_pid" 2>/dev/null && break
  wait "$prometheus_pid"
  prometheus_pid=""
done
[ -n "$prometheus_pid" ] || { echo "Prometheus did not start"; cat "$work/prometheus.log"; exit 1; }

# The value of a query's first sample, once there is one (60 s at most).
query() { # promql
  for _ in $(seq 300); do
    value=$(curl -s -G "http://127.0.0.1:$web/api/v1/query" --data-urlencode "query=$1" |
      python3 -c 'import json, sys
r = json.load(sys.stdin)["data"]["result"]
print(r[0]["value"][1] if r else "")')
    [ -n "$value" ] && { echo "$value"; return; }
    sleep 0.2
  done
}

[ "$(query 'up{job="hexhive"}')" = 1 ] ||
  fail "the scrape failed: $(curl -s "http://127.0.0.1:$web/api/v1/targets" | head -c 600)"
[ "$(query 'hexhive_http_requests_total{route="level",code="200"}')" = 2 ] ||
  fail "level pages not counted as 2"
[ "$(query 'hexhive_publishes_total{outcome="stored"}')" = 1 ] || fail "the publish not counted"
[ "$(query 'hexhive_page_cache_hits_total')" = 1 ] || fail "the kept page not counted"
# The histogram reads as one: a quantile comes out of its buckets.
quantile=$(query 'histogram_quantile(0.5, hexhive_http_request_duration_seconds_bucket{route="level"})')
python3 -c "import sys; v = float('$quantile'); sys.exit(0 if 0 < v <= 10 else 1)" ||
  fail "no median latency from the buckets: '$quantile'"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "prometheus: all passed"
