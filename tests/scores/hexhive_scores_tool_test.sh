#!/bin/sh
# The score file tool: output formats and exit statuses.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failures=0
check() { # description, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL: %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
tab=$(printf '\t')

"$tool" t.dat dump >/dev/null; check "missing file loads empty" 0 $?
"$tool" t.dat score "2001-Dec-5${tab}(e) Ann${tab}1200"; check "score exits 0" 0 $?
"$tool" t.dat score "2001-Dec-6${tab}(e) Bob${tab}900"
check "dump lists best first" "1200${tab}2001-Dec-5${tab}(e) Ann|900${tab}2001-Dec-6${tab}(e) Bob" \
  "$("$tool" t.dat dump | paste -sd'|')"
check "getscore prints the writes in order" \
  "HexBoard.wndScoreTableUp.stDate1=2001-Dec-5|HexBoard.wndScoreTableUp.stName1=Ann|HexBoard.wndScoreTableUp.stScore1=1200|HexBoard.wndScoreTableUp.stDate2=2001-Dec-6|HexBoard.wndScoreTableUp.stName2=Bob|HexBoard.wndScoreTableUp.stScore2=900" \
  "$("$tool" t.dat getscore e | paste -sd'|')"
check "names prints the best name" "HexBoard.wndScoreSaveUp.stName=Ann" "$("$tool" t.dat names e)"
check "names without argument prints nothing" "" "$("$tool" t.dat names)"

"$tool" --key otherkey t.dat dump >out 2>err; check "another key fails to load" 1 $?
check "another key lists nothing" "" "$(cat out)"
check "one line names the cause" 1 "$(grep -cE 'checksum mismatch|length out of range' err)"

"$tool" --key otherkey k.dat score "d${tab}(n) K${tab}5"
check "a file under its own key" "5${tab}d${tab}(n) K" "$("$tool" --key otherkey k.dat dump)"

printf 'xy' > short.dat
"$tool" short.dat dump 2>err; check "short file fails" 1 $?
check "short file cause" "hexhive-scores: short.dat: too short" "$(cat err)"

# Names that are no score file: a clear line and status 1, never a crash or a wait.
mkdir folder.dat
"$tool" folder.dat getscore e >out 2>err; check "a folder fails without crashing" 1 $?
check "a folder: nothing listed" "" "$(cat out)"
check "a folder: one line says why" \
  "score file folder.dat could not be read (not a regular file); it counts as empty" "$(cat err)"
mkfifo fifo.dat
timeout 20 "$tool" fifo.dat names e 2>/dev/null; check "a FIFO fails at once" 1 $?
ln -s /dev/zero zero.dat
timeout 20 "$tool" zero.dat dump 2>err; check "a link to /dev/zero fails at once" 1 $?
check "a link to /dev/zero: cause" "hexhive-scores: zero.dat: not a regular file" "$(cat err)"

# "score" that cannot save exits 1 and says so.
"$tool" no/such/folder/t.dat score "d${tab}(n) L${tab}1" 2>err
check "score into a missing folder fails" 1 $?
check "score into a missing folder says so" 1 "$(grep -c 'not saved' err)"

# Another save holding the lock for longer than the wait: given up, not hung.
(flock -x 9 && exec sleep 60) 9>t.dat.lock &
holder=$!
while flock -n t.dat.lock true; do sleep 0.05; done
timeout 30 "$tool" t.dat score "d${tab}(n) Late${tab}1" 2>err; status=$?
kill "$holder"
check "score on a locked file fails after the wait" 1 "$status"
check "score on a locked file says so" 1 "$(grep -c 'not saved.*locked' err)"
check "the locked file keeps its results only" 2 "$("$tool" t.dat dump | wc -l)"

for call in "" "t.dat" "t.dat frob" "t.dat dump extra" "t.dat names e extra" "--key short t.dat dump"; do
  # shellcheck disable=SC2086
  "$tool" $call >/dev/null 2>&1; check "wrong call: '$call'" 2 $?
done

[ "$failures" -eq 0 ]
