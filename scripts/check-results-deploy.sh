#!/bin/sh
# The results server's package as an admin meets it, in a clean Debian 12 root
# made by debootstrap (its tarball kept in OUT, so only the first run needs the
# network): installed, its settings kept across an upgrade, removed and purged,
# the maintainer scripts run as dpkg runs them. There is no systemd as PID 1
# in the root, so the service is enabled but not started; the unit is checked
# by systemd-analyze verify and security, and the example nginx site by the
# root's own stock nginx (nginx -t).
#   check-results-deploy.sh OUT    (OUT holds hexhive-results_*.deb)
# Runs as root (debootstrap and chroot need it); MIRROR sets the Debian mirror.
set -eu
out=$(readlink -f "${1:?usage: $0 OUT}")
[ "$(id -u)" -eq 0 ] || exec sudo "$0" "$@"
deb=$(ls "$out"/hexhive-results_*.deb)
mirror=${MIRROR:-http://deb.debian.org/debian}
# What the package needs, and what its checks use inside the root.
include=systemd,procps,nginx,ssl-cert,libpq5,libsqlite3-0
# A new list makes a new tarball; the old ones go.
tarball=$out/debootstrap-bookworm-$(echo "$include" | md5sum | cut -c1-8).tar.gz
root=$out/root

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
in_root() { chroot "$root" "$@"; }
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
}
trap cleanup EXIT

if [ ! -s "$tarball" ]; then
  echo "Fetching a Debian 12 base system once into $tarball"
  rm -rf "$out/debootstrap-work"
  debootstrap --variant=minbase --include="$include" --make-tarball="$tarball.part" \
    bookworm "$out/debootstrap-work" "$mirror" >"$out/debootstrap.log" 2>&1 ||
    { tail -20 "$out/debootstrap.log"; exit 1; }
  rm -f "$out"/debootstrap-bookworm-*.tar.gz
  mv "$tarball.part" "$tarball"
  rm -rf "$out/debootstrap-work"
fi
echo "Making a clean Debian 12 root in $root"
# A run killed midway may have left /proc mounted there.
cleanup
rm -rf "$root"
debootstrap --variant=minbase --include="$include" --unpack-tarball="$tarball" \
  bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 ||
  { tail -20 "$out/debootstrap.log"; exit 1; }
# Nothing the packages install may start a daemon here.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"

unit=/lib/systemd/system/hexhive-results.service
conf=/etc/hexhive-results/hexhive-results.conf
wants=/etc/systemd/system/multi-user.target.wants/hexhive-results.service
cp "$deb" "$root/tmp/hexhive-results.deb"

# --- Install
in_root dpkg -i /tmp/hexhive-results.deb </dev/null || fail "dpkg -i failed"
in_root dpkg-query -W -f='${Conffiles}\n' hexhive-results | grep -q " $conf " ||
  fail "$conf is not a conffile"
[ -L "$root$wants" ] || fail "the service was not enabled on install"
version=$(dpkg-deb -f "$deb" Version)
in_root hexhive-results --version 2>/dev/null | grep -qF "$version" ||
  fail "hexhive-results --version does not say $version in the root"
grep -qx 'trusted-proxy = 127.0.0.1' "$root$conf" || fail "the settings do not trust the proxy"

# --- The unit, as installed
systemd-analyze verify --root="$root" --man=no hexhive-results.service ||
  fail "systemd-analyze verify"
# The file itself: systemd 252's security --offline fails with --root. The
# threshold is in tenths of the score shown: 20 is an exposure of 2.0.
systemd-analyze security --offline=yes --threshold=20 "$root$unit" >"$out/security.txt" 2>&1 ||
  fail "the unit's exposure is above 2.0: $(tail -1 "$out/security.txt")"
echo "systemd-analyze security: $(tail -1 "$out/security.txt")"

# --- The example nginx site on the root's stock nginx, as the README says
zcat -f "$root/usr/share/doc/hexhive-results/examples/nginx-site.conf"* \
  >"$root/etc/nginx/sites-available/hexhive-results"
ln -s ../sites-available/hexhive-results "$root/etc/nginx/sites-enabled/hexhive-results"
in_root nginx -t || fail "nginx -t with the example site"

# --- The installed program with the installed settings, on a free port:
# serving, reloading on SIGHUP, stopping on SIGTERM
mkdir -p "$root/var/lib/hexhive-results"
# chroot itself, not a function: its PID is then the server's.
chroot "$root" hexhive-results --config "$conf" --listen 127.0.0.1:0 2>"$out/server.log" &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|.*serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$out/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
health() { curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/healthz"; }
if [ -z "$port" ]; then
  fail "the installed server did not start: $(cat "$out/server.log")"
  kill "$server" 2>/dev/null
else
  [ "$(health)" = 200 ] || fail "the installed server's /healthz"
  kill -HUP "$server"
  for _ in $(seq 100); do
    grep -q 'settings reloaded' "$out/server.log" && break
    sleep 0.1
  done
  grep -q 'settings reloaded' "$out/server.log" || fail "SIGHUP did not reload the settings"
  [ "$(health)" = 200 ] || fail "the server did not go on serving after SIGHUP"
  kill -TERM "$server"
fi
wait "$server" || fail "the server did not stop cleanly on SIGTERM: $(tail -3 "$out/server.log")"
server=""
rm -rf "$root/var/lib/hexhive-results"

# --- What the service would have written, with a dynamic user
mkdir -p "$root/var/lib/private/hexhive-results" "$root/var/lib/private/another-service"
echo data >"$root/var/lib/private/hexhive-results/results.sqlite"
ln -s private/hexhive-results "$root/var/lib/hexhive-results"

# --- Upgrade: a later version over it keeps the admin's settings without asking
sed -i 's/^#connections = 4$/connections = 3/' "$root$conf"
rm -rf "$out/upgrade"
dpkg-deb -R "$deb" "$out/upgrade"
sed -i "s/^Version: .*/Version: $version+check1/" "$out/upgrade/DEBIAN/control"
dpkg-deb -b --root-owner-group "$out/upgrade" "$root/tmp/hexhive-results-next.deb" >/dev/null
in_root dpkg -i /tmp/hexhive-results-next.deb </dev/null || fail "dpkg -i of an upgrade failed"
grep -qx 'connections = 3' "$root$conf" || fail "an upgrade lost the admin's setting"
[ "$(in_root dpkg-query -W -f='${Version}' hexhive-results)" = "$version+check1" ] ||
  fail "the upgrade did not take"
grep -q restart "$root/var/lib/dpkg/info/hexhive-results.postinst" ||
  fail "the postinst does not restart the service after an upgrade"
in_root dpkg -i /tmp/hexhive-results-next.deb </dev/null || fail "a reinstall failed"
[ -f "$root/var/lib/hexhive-results/results.sqlite" ] || fail "an upgrade lost the results"

# --- Remove: the program goes, settings and results stay
grep -q stop "$root/var/lib/dpkg/info/hexhive-results.prerm" ||
  fail "the prerm does not stop the service"
in_root dpkg -r hexhive-results </dev/null || fail "dpkg -r failed"
[ ! -e "$root/usr/bin/hexhive-results" ] || fail "remove left the program"
[ -f "$root$conf" ] || fail "remove took the settings"
[ -f "$root/var/lib/hexhive-results/results.sqlite" ] || fail "remove took the results"

# --- Purge: settings and results go, nothing else
in_root dpkg -P hexhive-results </dev/null || fail "dpkg -P failed"
for gone in /etc/hexhive-results /var/lib/hexhive-results /var/lib/private/hexhive-results \
  "$wants"; do
  [ ! -e "$root$gone" ] && [ ! -L "$root$gone" ] || fail "purge left $gone"
done
[ -d "$root/var/lib/private/another-service" ] || fail "purge took another service's folder"

# --- A fresh install after the purge
in_root dpkg -i /tmp/hexhive-results.deb </dev/null || fail "dpkg -i after a purge failed"
[ -f "$root$conf" ] || fail "a fresh install after a purge has no settings"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "hexhive-results package: installed, upgraded, removed and purged in a clean Debian 12 root"
