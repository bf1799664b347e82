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

for call in "" "t.dat" "t.dat frob" "t.dat dump extra" "t.dat names e extra" "--key short t.dat dump"; do
  # shellcheck disable=SC2086
  "$tool" $call >/dev/null 2>&1; check "wrong call: '$call'" 2 $?
done

[ "$failures" -eq 0 ]
