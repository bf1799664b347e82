#!/bin/sh
# Installs what HexHive needs from Debian's packages only, in groups:
#   install-deps.sh run    what building and playing the game needs
#   install-deps.sh results  what building the results server alone needs
#   install-deps.sh deb    what make deb needs: the game's build, debhelper, lintian
#   install-deps.sh deb-results  what make deb-results needs: the server's build,
#                          debhelper, lintian, and for its checks systemd-analyze,
#                          nginx and debootstrap
#   install-deps.sh test   that, plus what the tests, benchmarks, fuzzing and
#                          packaging need (compilers, test libraries, a virtual
#                          screen, a window manager, a sound server, lintian),
#                          and the page-checking tools from npm, exactly as
#                          package-lock.json pins them
# Does nothing when every package of the group is already there.
set -eu

group=${1:-test}

run_packages="
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libpulse-dev libxcb1-dev libxcb-shape0-dev libxcb-shm0-dev
  libxkbcommon-dev
  fonts-liberation2
"
test_packages="
  libxcb-damage0-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  desktop-file-utils libglib2.0-bin lintian dpkg-dev debhelper file
  xvfb xdotool x11-utils x11-xserver-utils openbox pulseaudio pulseaudio-utils
  xrestop
  clang clang-format libclang-rt-14-dev
"
# The accessibility bus and its Python client, to read the game back as a
# screen reader does while it is played by keyboard under Xvfb; the Orca screen
# reader with its speech server and voice, to hear a whole game played by ear.
test_packages="$test_packages
  at-spi2-core python3-pyatspi dbus-daemon
  orca speech-dispatcher speech-dispatcher-espeak-ng
"

# The results server that Publish talks to (results/): Boost's headers for its
# HTTP wiring (Beast on Asio) and the two stores; an HTTP client library for its
# tests; a real PostgreSQL, Chromium, curl, wrk and nginx (the peer of the load
# test, and the proxy in front of the server in a test, with a certificate made
# by openssl) for its tests and load test; the SQLite shell fills a store for
# the load test of the reading pages; Prometheus scrapes its metrics in a test.
test_packages="$test_packages
  libboost-dev libsqlite3-dev libpq-dev
  libcpp-httplib-dev postgresql chromium curl wrk nginx-light openssl
  sqlite3 prometheus
"

# The results server alone: what building it needs, nothing of the game's
# (libpq-dev only for its PostgreSQL store, see HEXHIVE_RESULTS_POSTGRES).
results_packages="
  build-essential cmake ninja-build pkg-config
  libboost-dev libsqlite3-dev libpq-dev
"

# Debian packages built as Debian builds them, and checked: lintian reads the
# packages (and needs file to); dpkg-buildpackage comes with dpkg-dev.
deb_packages="
  dpkg-dev debhelper lintian file
"
# The server's package is also installed in a clean Debian 12 root made by
# debootstrap, its unit checked by systemd-analyze and its nginx site by nginx.
deb_results_packages="
  debootstrap systemd nginx openssl curl
"

case $group in
  run) packages=$run_packages ;;
  results) packages=$results_packages ;;
  deb) packages="$run_packages $deb_packages" ;;
  deb-results) packages="$results_packages $deb_packages $deb_results_packages" ;;
  test) packages="$run_packages $test_packages" ;;
  *) echo "usage: $0 [run|results|deb|deb-results|test]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done

# Node.js and npm for the page-checking tools, unless a Node.js is there already
# (one from elsewhere brings its own npm and conflicts with Debian's).
if [ "$group" = test ] && ! command -v npm >/dev/null; then
  missing="$missing nodejs npm"
fi

if [ -z "$missing" ]; then
  echo "Debian packages for '$group': all installed"
else
  echo "Installing Debian packages for '$group':$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q --no-install-recommends $missing
fi

# Lighthouse and axe-core check the results server's pages in Debian's Chromium;
# they never fetch a browser of their own. Installed again only when the lock
# file changed since the last install.
if [ "$group" = test ]; then
  root=$(dirname "$(readlink -f "$0")")/..
  if ! cmp -s "$root/package-lock.json" "$root/node_modules/.package-lock.json.installed"; then
    echo "Installing the page-checking tools from package-lock.json"
    (cd "$root" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error &&
       cp package-lock.json node_modules/.package-lock.json.installed)
  fi
fi
