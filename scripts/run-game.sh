#!/bin/sh
# Starts the game from a build folder. Scores are kept in the folder it is
# started from.
set -eu
build=${1:-build}
exec "$build/app/hexhive"
