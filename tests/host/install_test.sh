#!/bin/sh
# Installs the build into a scratch prefix and checks that the game, its
# desktop entry, icon and AppStream data land where desktops look for them,
# validating the entry and the metadata with the tools that are present.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

libdir=$(cd "$prefix" && ls -d lib*/hexhive lib/*/hexhive 2>/dev/null | head -n1)
for f in bin/hexhive "$libdir/libhexhive-sound.so" \
         share/applications/io.github.hexhive.HexHive.desktop \
         share/icons/hicolor/scalable/apps/io.github.hexhive.HexHive.svg \
         share/metainfo/io.github.hexhive.HexHive.metainfo.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/io.github.hexhive.HexHive.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.hexhive.HexHive.metainfo.xml"
fi
echo "installed and valid"
