#!/bin/sh
# Builds Debian packages from this tree with dpkg-buildpackage and checks them
# with lintian. The tracked files (and new ones not ignored) are copied to
# OUT/hexhive-VERSION first, so the packages, built from a clean tree, land in
# OUT and never beside the checkout.
#   build-deb.sh OUT [PROFILE...]
# A profile leaves a package out: pkg.hexhive.nogame (the server alone, no Qt
# needed) or pkg.hexhive.noresults (the game alone).
set -eu
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$here/..")
out=$(readlink -f "${1:?usage: $0 OUT [PROFILE...]}")
shift
profiles=$(echo "$*" | tr ' ' ',')
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
tree="$out/hexhive-$version"

mkdir -p "$out"
rm -rf "$tree"
mkdir "$tree"
# Copied by git where there is a checkout, else whole but for build folders.
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -xf - -C "$tree"
else
  (cd "$root" && tar --exclude='./build*' --exclude=./node_modules -cf - .) | tar -xf - -C "$tree"
fi
rm -f "$out"/*.deb "$out"/*.buildinfo "$out"/*.changes

# A compiler cache, where there is one, through the build's own settings.
if command -v ccache >/dev/null; then
  HEXHIVE_CMAKE_FLAGS="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache ${HEXHIVE_CMAKE_FLAGS:-}"
  export HEXHIVE_CMAKE_FLAGS
fi
(cd "$tree" && dpkg-buildpackage -b -us -uc ${profiles:+--build-profiles="$profiles"})

# Every tag lintian knows, the pedantic ones too; those kept are explained in
# debian/*.lintian-overrides.
lintian --fail-on warning,pedantic --pedantic --display-info "$out"/*.changes
