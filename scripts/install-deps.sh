#!/bin/sh
# Installs what HexHive needs to build, test, benchmark and fuzz, from
# Debian's packages only. Does nothing when everything is already there.
set -eu

packages="
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  fonts-liberation2 desktop-file-utils
  xvfb xdotool x11-utils openbox pulseaudio pulseaudio-utils
  clang clang-format libclang-rt-14-dev
"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
