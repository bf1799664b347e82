#!/bin/sh
# Installs the build into a scratch prefix and checks that the game, its
# desktop entry, icon and AppStream data land where desktops look for them,
# validating the entry and the metadata with the tools that are present, and
# that the entry starts the game in the player's data folder. The manual pages
# and the copyright are the Debian package's to install (make deb).
set -eu
build=$1
prefix=$(mktemp -d)
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$prefix"
}
trap cleanup EXIT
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

# Starts the installed entry as a GLib-based desktop does, from the root folder,
# and prints the folder the game runs in.
entry=$prefix/share/applications/io.github.hexhive.HexHive.desktop
launch_folder() { # HOME XDG_DATA_HOME (empty: unset)
  (cd / && env -u XDG_DATA_HOME ${2:+XDG_DATA_HOME=$2} HOME="$1" \
     QT_QPA_PLATFORM=offscreen gio launch "$entry")
  for _ in $(seq 100); do
    for exe in /proc/[0-9]*/exe; do
      if [ "$(readlink "$exe" 2>/dev/null)" = "$prefix/bin/hexhive" ]; then
        game_pid=${exe#/proc/}; game_pid=${game_pid%/exe}
        readlink "/proc/$game_pid/cwd"
        kill "$game_pid"; game_pid=""
        return 0
      fi
    done
    sleep 0.05
  done
  echo "the desktop entry started no game"
}
if command -v gio >/dev/null; then
  folder=$(launch_folder "$prefix/home" "$prefix/data")
  [ "$folder" = "$prefix/data/hexhive" ] ||
    { echo "with XDG_DATA_HOME the entry started the game in '$folder'"; exit 1; }
  folder=$(launch_folder "$prefix/home" "")
  [ "$folder" = "$prefix/home/.local/share/hexhive" ] ||
    { echo "without XDG_DATA_HOME the entry started the game in '$folder'"; exit 1; }
fi
echo "installed and valid"
