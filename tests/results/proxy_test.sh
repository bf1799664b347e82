#!/bin/sh
# The server behind the package's nginx site, both as shipped but for the
# addresses: the settings file sets listen, database and a small publish limit,
# the site its ports, certificate and cache folder; 16 connections an address. Players are loopback
# addresses of their own (curl --interface), so nginx sees each as it would
# see a player on the internet.
#   proxy_test.sh SERVER ENCODE-RESULT SETTINGS-FILE NGINX-SITE
set -u
server=$1 encode=$2 settings=$3 site=$4
. "$(dirname "$0")/server_rig.sh"

command -v nginx >/dev/null || { echo "SKIP: nginx is not installed"; exit 77; }
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# --- The server, from the package's settings file
sed -e 's|^listen = .*|listen = 127.0.0.1:0|' \
    -e "s|^database = .*|database = sqlite:$work/results.sqlite|" \
    -e 's|^#publish-limit = .*|publish-limit = 3|' \
    -e 's|^#max-per-address = .*|max-per-address = 16|' "$settings" >"$work/server.conf"
grep -qx 'trusted-proxy = 127.0.0.1' "$work/server.conf" ||
  fail "the settings file does not trust the proxy on this machine"
"$server" --config "$work/server.conf" 2>"$work/server.log" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start"; cat "$work/server.log"; exit 1; }

# --- nginx with the site, in a prefix of its own
web=$work/nginx
mkdir -p "$web/logs"
# A worker that is not root must reach the cache folder.
chmod 755 "$work" "$web"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=results.example.org \
  -keyout "$web/key.pem" -out "$web/cert.pem" 2>/dev/null
https_port=$(free_port) http_port=$(free_port)
sed -e "s|listen 443 ssl http2;|listen 127.0.0.1:$https_port ssl http2;|" \
    -e "s|listen 80;|listen 127.0.0.1:$http_port;|" \
    -e '/listen \[::\]/d' \
    -e "s|/etc/ssl/certs/ssl-cert-snakeoil.pem|$web/cert.pem|" \
    -e "s|/etc/ssl/private/ssl-cert-snakeoil.key|$web/key.pem|" \
    -e "s|/var/lib/nginx/hexhive-results|$web/cache|" \
    -e "s|server 127.0.0.1:8080;|server 127.0.0.1:$port;|" "$site" >"$web/site.conf"
if ! grep -q "127.0.0.1:$port;" "$web/site.conf" || ! grep -q "$web/cache" "$web/site.conf"; then
  echo "the site's addresses were not as expected"
  exit 1
fi
user=""
[ "$(id -u)" -eq 0 ] && user="user nobody nogroup;"
cat >"$web/nginx.conf" <<CONF
$user
pid $web/nginx.pid;
error_log $web/logs/error.log;
daemon off;
worker_processes 1;
events { worker_connections 2048; }
http {
  access_log off;
  client_body_temp_path $web/body;
  proxy_temp_path $web/proxy;
  fastcgi_temp_path $web/fastcgi;
  uwsgi_temp_path $web/uwsgi;
  scgi_temp_path $web/scgi;
  include $web/site.conf;
}
CONF
nginx -p "$web" -c "$web/nginx.conf" -e "$web/logs/error.log" &
nginx_pid=$!
site_url="https://results.example.org:$https_port"
resolve="results.example.org:$https_port:127.0.0.1"
get() { # client-address path [curl option...]
  from=$1 path=$2
  shift 2
  curl -sk --no-progress-meter --interface "$from" --resolve "$resolve" -o /dev/null -w '%{http_code}\n' "$@" \
    "$site_url$path"
}
up=""
for _ in $(seq 100); do
  [ "$(get 127.0.0.1 /robots.txt)" = 200 ] && { up=1; break; }
  sleep 0.1
done
stop_nginx() { kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null; nginx_pid=""; }
trap 'stop_nginx; cleanup' EXIT
[ -n "$up" ] || { echo "nginx did not start"; cat "$web/logs/error.log"; exit 1; }

# --- 300 requests at once, 15 from each of 20 players, none cached: more
# than the 16 connections one address may hold, fewer than each player holds
: >"$work/codes.txt"
pids=""
for p in $(seq 10 29); do
  urls=""
  for n in $(seq 15); do urls="$urls -o /dev/null $site_url/search?name=p${p}n$n"; done
  # shellcheck disable=SC2086
  curl -sk --no-progress-meter --interface "127.0.0.$p" --resolve "$resolve" --parallel --parallel-max 15 \
    -w '%{http_code}\n' $urls >>"$work/codes.txt" &
  pids="$pids $!"
done
# shellcheck disable=SC2086
wait $pids
answers=$(wc -l <"$work/codes.txt")
[ "$answers" -eq 300 ] || fail "$answers answers to 300 requests"
others=$(grep -vc '^200$' "$work/codes.txt")
[ "$others" -eq 0 ] ||
  fail "$others of 300 requests were not 200: $(sort "$work/codes.txt" | uniq -c | head -5 | tr '\n' ' ')"

# --- Each player has an allowance of their own (3 here), whatever they claim
publish() { # client-address score [curl option...]
  from=$1 score=$2
  shift 2
  get "$from" "/cgi-bin/gameres.pl?e=$("$encode" "$score" 2 "from $from")" "$@"
}
for score in 101 102 103; do
  [ "$(publish 127.0.0.2 $score)" = 303 ] || fail "publish $score of the first player refused"
done
[ "$(publish 127.0.0.2 104)" = 429 ] || fail "the first player's fourth publish was not refused"
[ "$(publish 127.0.0.3 201)" = 303 ] || fail "the second player shared the first one's allowance"
# A player who names another in the header is still counted as themselves.
[ "$(publish 127.0.0.4 301 -H 'X-Forwarded-For: 127.0.0.3')" = 303 ] ||
  fail "a forged X-Forwarded-For was believed"
[ "$(publish 127.0.0.3 202)" = 303 ] || fail "the second player lost allowance to a forger"
[ "$(publish 127.0.0.2 105 -H 'X-Forwarded-For: 127.0.0.9')" = 429 ] ||
  fail "a forged X-Forwarded-For escaped the limit"
# The log names the players, not the proxy.
grep -q ' 127\.0\.0\.3 ' "$work/server.log" || fail "the server's log does not name the player"

# --- Reading is limited per player by the site, and only for that player
codes=$(for _ in $(seq 80); do printf -- '-o /dev/null %s ' "$site_url/robots.txt"; done)
# shellcheck disable=SC2086
curl -sk --no-progress-meter --interface 127.0.0.5 --resolve "$resolve" --parallel --parallel-max 80 \
  -w '%{http_code}\n' $codes >"$work/burst.txt"
grep -q '^429$' "$work/burst.txt" || fail "80 requests at once from one player were all served"
[ "$(get 127.0.0.6 /robots.txt)" = 200 ] || fail "another player was limited too"

[ "$(get 127.0.0.7 /metrics)" = 403 ] || fail "the server's figures are public through the site"

stop_nginx
[ "$failures" -eq 0 ] ||
  { echo "$failures failures"; grep -v 'limiting requests' "$web/logs/error.log" | tail -20; exit 1; }
echo "proxy: all passed"
