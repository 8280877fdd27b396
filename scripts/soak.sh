#!/usr/bin/env bash
# One hour of game time headless in the sanitizer build, the scripted player playing, checking
# that nothing grows:
#   scripts/soak.sh [FRAMES]        (default 216000 = 60 minutes at 60 frames a second)
# Passes when the run exits 0 with no sanitizer report, the live entities and scene objects of
# the second half stay within 10% of the first half's peak, and the resident memory over the second
# half stays within 5%. It prints the figures. Too long for the test suite; run it by hand.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
frames=${1:-216000}
build="$ROOT/build-asan"
configure "$build" -DCMAKE_BUILD_TYPE=Debug -DPACKWARDEN_SANITIZE=ON -DPACKWARDEN_BENCH=OFF >/dev/null
cmake --build "$build" --target packwarden -j "${PACKWARDEN_JOBS:-6}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log="$work/game.log"
# The scripted player plays the whole hour: portal, dungeons, fights, revives, healer.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/app/packwarden" --headless --autoplay --frames "$frames" --seed 1 --log-level debug \
  --data-dir "$work/data" --report "$work/report.json" >"$log" 2>&1 &
pid=$!
# Resident memory against the frame of the last count line, twice a second.
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  frame=$(grep -o 'frame [0-9]*: ' "$log" | tail -1 | tr -dc 0-9 || true)
  [ -n "$rss" ] && [ -n "$frame" ] && echo "$frame $rss" >>"$work/rss"
  sleep 0.5
done
status=0
wait "$pid" || status=$?

fail=0
if [ $status -ne 0 ]; then echo "soak: the run exited $status"; fail=1; fi
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
  echo "soak: sanitizer report:"
  grep -m 5 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"
  fail=1
fi
half=$((frames / 2))
quarter=$((frames / 4))
# Counts: "[debug] frame N: E entities, O scene objects", one a minute of game time.
read -r e1 o1 e2 o2 < <(sed -n 's/.*frame \([0-9]*\): \([0-9]*\) entities, \([0-9]*\) scene objects.*/\1 \2 \3/p' "$log" |
  awk -v h="$half" '{ if ($1 <= h) { if ($2 > e1) e1 = $2; if ($3 > o1) o1 = $3 }
                      else { if ($2 > e2) e2 = $2; if ($3 > o2) o2 = $3 } }
                    END { print e1 + 0, o1 + 0, e2 + 0, o2 + 0 }')
read -r r25 r100 lo hi < <(awk -v q="$quarter" -v h="$half" '
  { if (r25 == "" && $1 >= q) r25 = $2; last = $2
    if ($1 >= h) { if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 } }
  END { print r25 + 0, last + 0, lo + 0, hi + 0 }' "$work/rss")
echo "soak: $(grep -o '"frames": [0-9]*' "$work/report.json" 2>/dev/null || echo 'no report') of $frames"
cat "$work/report.json" 2>/dev/null || true
echo "soak: peak entities $e1 (first half) $e2 (second half); peak scene objects $o1 / $o2"
echo "soak: RSS at 25% ${r25} kB, at 100% ${r100} kB; second half ${lo}..${hi} kB"
# Dungeons differ in size, so the peaks wander by a few; growth would leave them far behind.
if [ $((e2 * 10)) -gt $((e1 * 11)) ] || [ $((o2 * 10)) -gt $((o1 * 11)) ]; then
  echo "soak: the second half holds over 10% more than the first half's peak"
  fail=1
fi
if [ "$lo" -le 0 ] || [ $((hi * 100)) -gt $((lo * 105)) ]; then
  echo "soak: resident memory moved by more than 5% over the second half"
  fail=1
fi
[ $fail -eq 0 ] && echo "soak: passed"
exit $fail
