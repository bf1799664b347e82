#!/bin/sh
# Starts the game from a build folder, or says what was built while the game
# itself does not exist yet.
set -eu
build=${1:-build}
if [ -x "$build/app/hexhive" ]; then
  exec "$build/app/hexhive"
fi
echo "Built the libraries, tools and tests in $build; the game window does not exist yet."
