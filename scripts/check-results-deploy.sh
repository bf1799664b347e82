#!/bin/sh
# Checks the results server's deployment samples: the systemd unit with
# systemd-analyze verify (against a built server, as the unit's ExecStart names
# the installed one), and the nginx site with nginx -t inside a scratch
# configuration, with a scratch certificate in place of the sample's.
# usage: check-results-deploy.sh SERVER-BINARY
set -eu
here=$(dirname "$(readlink -f "$0")")
samples="$here/../assets/debian/results"
server=$(readlink -f "${1:?usage: $0 SERVER-BINARY}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

sed "s|/usr/bin/hexhive-results|$server|" "$samples/hexhive-results.service" \
  >"$scratch/hexhive-results.service"
# The manual page it names comes with the package, not with this tree.
systemd-analyze verify --man=no "$scratch/hexhive-results.service"
echo "systemd unit: verified"

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=results.example.org \
  -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
mkdir -p "$scratch/cache" "$scratch/logs"
sed -e "s|/etc/ssl/certs/ssl-cert-snakeoil.pem|$scratch/cert.pem|" \
    -e "s|/etc/ssl/private/ssl-cert-snakeoil.key|$scratch/key.pem|" \
    -e "s|/var/cache/nginx/hexhive-results|$scratch/cache|" \
    "$samples/nginx-site.conf" >"$scratch/site.conf"
cat >"$scratch/nginx.conf" <<CONF
pid $scratch/nginx.pid;
error_log $scratch/logs/error.log;
events {}
http {
  access_log off;
  include $scratch/site.conf;
}
CONF
nginx -t -q -p "$scratch" -c "$scratch/nginx.conf" -e "$scratch/logs/error.log"
echo "nginx site: nginx -t passed"
