#!/bin/sh
# The pages as page-checking tools see them: Lighthouse and axe-core, both in
# Debian's Chromium, on the front page, a level page, a player's page, the page
# after Publish, an error page and a verified game's replay, at desktop and
# mobile settings. The tools
# come from npm, pinned by package-lock.json (scripts/install-deps.sh runs npm ci).
set -u
server=$1 encode=$2 reports=$3 record=$4
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$here/../..")

command -v chromium >/dev/null || { echo "SKIP: chromium is not installed"; exit 77; }
command -v node >/dev/null || { echo "SKIP: node is not installed"; exit 77; }
[ -d "$root/node_modules/lighthouse" ] && [ -d "$root/node_modules/axe-core" ] ||
  { echo "SKIP: the page tools are not installed (npm ci in $root)"; exit 77; }

. "$here/server_rig.sh"

start_server "sqlite:$work/tools.sqlite" --publish-limit 100000

publish_path() { echo "/cgi-bin/gameres.pl?e=$("$encode" "$1" "$2" "$3")"; }
# Enough results for a second page, a long name, a blank name and a name with
# markup, on every level.
i=0
while [ $i -lt 70 ]; do
  for level in 1 2 3; do
    curl -s -o /dev/null "$base$(publish_path $((9000 - i * 37 - level)) $level "Player $i")"
  done
  i=$((i + 1))
done
curl -s -o /dev/null "$base$(publish_path 8800 2 'Ann')"
curl -s -o /dev/null "$base$(publish_path 4200 1 'Ann')"
curl -s -o /dev/null "$base$(publish_path 8100 2 'Wilhelmina Theodora von Hohenzollern-Sigmaringen')"
curl -s -o /dev/null "$base$(publish_path 7000 2 '   ')"
curl -s -o /dev/null "$base$(publish_path 6500 2 '<b>Tom & Jerry</b>')"
# A whole game published with its record: verified, and watched move by move.
# shellcheck disable=SC2046
set -- $("$record" 37 2)
game_id=$(curl -s -o /dev/null -w '%{redirect_url}' "$base$(publish_path "$1" "$2" 'Ann')&g=$3" |
  sed -n 's/.*mine=\([0-9]*\).*/\1/p')
[ -n "$game_id" ] || { echo "FAIL: the game with its record was not recorded"; exit 1; }

node "$here/check_pages.mjs" "$base" "$reports" \
  "front=/" \
  "level=/level/2" \
  "player=/player?name=Ann" \
  "publish=$(publish_path 3100 2 'Ann')#mine" \
  "replay=/result/$game_id/replay?move=12" \
  "verified=/level/2?verified=1" \
  "error=/level/9!"
