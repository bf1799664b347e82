#!/bin/sh
# `make soak` presses Publish among everything else: the address it opens must
# reach a stand-in, never the desktop's browser and the build's results host.
# A stand-in soak program opens one such address as Publish does.
set -u
soak=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bench" "$work/desktop"
cat >"$work/desktop/xdg-open" <<EOS
#!/bin/sh
echo "\$*" >>"$work/escaped"
EOS
cat >"$work/build/bench/perf_game" <<'EOS'
#!/bin/sh
xdg-open "https://results.example.com/cgi-bin/gameres.pl?e=123"
echo "rss-kb 1000 after 1"
echo "rss-kb 1000 after 2"
EOS
chmod +x "$work/desktop/xdg-open" "$work/build/bench/perf_game"
out=$(PATH="$work/desktop:$PATH" WARMUP=1 "$soak" "$work/build" 2>&1)
status=$?
echo "$out"
[ ! -e "$work/escaped" ] || { echo "FAIL: the desktop's browser was asked for $(cat "$work/escaped")"; exit 1; }
echo "$out" | grep -q "addresses the game opened (kept here, not sent): 1" ||
  { echo "FAIL: the soak did not keep the address"; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the soak failed ($status)"; exit 1; }
echo "ok: the soak kept Publish's address on this machine"
