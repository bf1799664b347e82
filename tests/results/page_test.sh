#!/bin/sh
# The level page in a real browser: headless Chromium loads a page of a few
# dozen results whose names hold markup, ampersands, quotes and accented
# letters, and the DOM it builds is checked; screenshots at desktop and phone
# width are left in the build folder to be looked at.
set -u
server=$1 encode=$2 shots=$3
. "$(dirname "$0")/server_rig.sh"

command -v chromium >/dev/null || { echo "SKIP: chromium is not installed"; exit 77; }

start_server "sqlite:$work/page.sqlite"

publish() { # score level name-bytes
  curl -sL -o "$work/published.html" -w '%{http_code}' "$base/cgi-bin/gameres.pl?e=$("$encode" "$1" "$2" "$3")"
}
i=0
while [ $i -lt 24 ]; do
  publish $((5000 - i * 97)) 2 "Player $i" >/dev/null
  i=$((i + 1))
done
# Names as the game sends them: Windows-1252 bytes (\353 is e with diaeresis).
publish 4100 2 '<script>document.title="owned"</script>' >/dev/null
publish 3050 2 'Tom & Jerry' >/dev/null
publish 2950 2 "\"Quoted\" 'single'" >/dev/null
publish 2500 2 "$(printf 'Zo\353 \305ngstr\366m \200')" >/dev/null
[ "$(publish 3333 2 "$(printf 'Ren\351e <b>bold</b>')")" = 200 ] || fail "publishing answered no page"

browser() { # extra arguments...
  timeout 60 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" "$@" 2>>"$work/chromium.log"
}
dom=$(browser --dump-dom "$base/level/2")
expect_in_dom() { # description text
  printf '%s' "$dom" | grep -qF -- "$2" || fail "$1: '$2' not in the DOM"
}
# A long name is shortened in the table, with its markup as text.
expect_in_dom "markup in a name is text" '&lt;script&gt;document.title=…</a>'
expect_in_dom "ampersand" 'Tom &amp; Jerry'
expect_in_dom "quotes" "\"Quoted\" 'single'"
expect_in_dom "accented letters and the euro sign" 'Zoë Ångström €'
expect_in_dom "the level" 'Expert'
expect_in_dom "thousands separators" '4,100'
printf '%s' "$dom" | grep -q '<script' && fail "a script element reached the DOM"
printf '%s' "$dom" | grep -q '<title>owned' && fail "a name changed the title"
[ "$(printf '%s' "$dom" | grep -o '<tr' | wc -l)" -eq 30 ] || fail "expected 29 rows and a heading"

# The page the player lands on after Publish: the rank and the highlighted row.
mine="$base/cgi-bin/gameres.pl?e=$("$encode" 3333 2 "$(printf 'Ren\351e <b>bold</b>')")"
dom=$(browser --dump-dom "$mine")
expect_in_dom "the rank sentence" 'Your result is number 20 of 29 at level Expert'
expect_in_dom "the highlighted row" '<tr class="mine" id="mine"><th scope="row" class="rank">20</th><td class="name"><a href="/player?name=Ren%C3%A9e%20%3Cb%3Ebold%3C%2Fb%3E">Renée &lt;b&gt;bold&lt;/b&gt;</a></td>'
expect_in_dom "a repeat said so" 'This result was already recorded on'
expect_in_dom "the result's own link" "your result's own page"

# Every kind of page at desktop and phone size, to be looked at.
mkdir -p "$shots"
for page in "front /" "level /level/2" "publish ${mine#"$base"}" "player /player?name=Player%203" \
            "search /search?name=pla" "result /result/1" "error /level/9"; do
  name=${page%% *} address=${page#* }
  browser --screenshot="$shots/results-$name-desktop.png" --window-size=1280,900 "$base$address" >/dev/null
  browser --screenshot="$shots/results-$name-phone.png" --window-size=390,844 "$base$address" >/dev/null
  for size in desktop phone; do
    [ -s "$shots/results-$name-$size.png" ] || fail "no $size screenshot of the $name page"
  done
done
[ "$failures" -eq 0 ] && echo "the level page reads right in Chromium; screenshots in $shots"
[ "$failures" -eq 0 ]
