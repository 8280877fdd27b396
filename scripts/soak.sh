#!/usr/bin/env bash
# Long runs of game time headless, the scripted player playing, checking that the game goes on
# and that nothing grows:
#   scripts/soak.sh [SANITIZER_FRAMES [PLAIN_FRAMES]]
# Two runs side by side: one hour in the sanitizer build (default 216000 frames at 60 a second)
# and three hours in the plain build (default 648000). Each passes when it exits 0 with no
# sanitizer report; the counters of its report (kills, gold, portal level, dungeons, tamed
# corpses, gold spent; logged every game minute) move in every five minutes of game time; the
# live entities and scene objects of the second half stay within 10% of the first half's peak;
# and the resident memory over the second half stays within 5%. The sanitizer keeps freed
# memory in a quarantine that fills for the whole run, so it is bounded here (16 MB, full within
# the first minutes). It prints the figures. About 10 minutes on a desktop, the sanitizer run
# the longer; too long for the test suite, run it by hand.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
asan_frames=${1:-216000}
plain_frames=${2:-648000}
jobs=${PACKWARDEN_JOBS:-6}
configure "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPACKWARDEN_SANITIZE=ON \
  -DPACKWARDEN_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-asan" --target packwarden -j "$jobs" >/dev/null
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" --target packwarden -j "$jobs" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# soak NAME BINARY FRAMES: plays, samples the resident memory, checks; exits 1 on a fault.
soak() {
  local name=$1 bin=$2 frames=$3
  local dir="$work/$name" log="$work/$name/game.log"
  mkdir -p "$dir"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" --headless --autoplay --frames "$frames" --seed 1 --log-level debug \
    --report-every 3600 --data-dir "$dir/data" --report "$dir/report.json" >"$log" 2>&1 &
  local pid=$!
  # Resident memory against the frame of the last count line, twice a second.
  : >"$dir/rss"
  while kill -0 "$pid" 2>/dev/null; do
    local rss frame
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    frame=$(grep -o 'frame [0-9]*: ' "$log" | tail -1 | tr -dc 0-9 || true)
    [ -n "$rss" ] && [ -n "$frame" ] && echo "$frame $rss" >>"$dir/rss"
    sleep 0.5
  done
  local status=0
  wait "$pid" || status=$?

  local fail=0 say="soak ($name):"
  if [ $status -ne 0 ]; then echo "$say the run exited $status"; fail=1; fi
  if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
    echo "$say sanitizer report:"
    grep -m 5 -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"
    fail=1
  fi
  local half=$((frames / 2)) quarter=$((frames / 4))
  # Counts: "[debug] frame N: E entities, O scene objects", one a minute of game time.
  local e1 o1 e2 o2
  read -r e1 o1 e2 o2 < <(sed -n 's/.*frame \([0-9]*\): \([0-9]*\) entities, \([0-9]*\) scene objects.*/\1 \2 \3/p' "$log" |
    awk -v h="$half" '{ if ($1 <= h) { if ($2 > e1) e1 = $2; if ($3 > o1) o1 = $3 }
                        else { if ($2 > e2) e2 = $2; if ($3 > o2) o2 = $3 } }
                      END { print e1 + 0, o1 + 0, e2 + 0, o2 + 0 }')
  local r25 r100 lo hi
  read -r r25 r100 lo hi < <(awk -v q="$quarter" -v h="$half" '
    { if (r25 == "" && $1 >= q) r25 = $2; last = $2
      if ($1 >= h) { if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 } }
    END { print r25 + 0, last + 0, lo + 0, hi + 0 }' "$dir/rss")
  # The counters of each "report {...}" line; a stretch of five game minutes (18000 frames)
  # in which none of them moves is the scripted player, or the game, standing still.
  local still
  still=$(sed -n 's/.*report \({.*}\)$/\1/p' "$log" | tr -d '{}"' | awk -F, '
    { key = ""; frame = 0
      for (i = 1; i <= NF; ++i) {
        split($i, kv, ":")
        if (kv[1] == "frames") frame = kv[2]
        else if (kv[1] ~ /^(kills|gold|portal_level|dungeons_cleared|corpses_tamed|gold_spent|hero_deaths)$/)
          key = key " " kv[2]
      }
      if (NR == 1 || key != last) { last = key; since = frame }
      else if (frame - since >= 18000 && worst == "") worst = since " to " frame }
    END { print worst }')
  echo "$say $(grep -o '"frames": [0-9]*' "$dir/report.json" 2>/dev/null || echo 'no report') of $frames"
  cat "$dir/report.json" 2>/dev/null || true
  echo "$say peak entities $e1 (first half) $e2 (second half); peak scene objects $o1 / $o2"
  echo "$say RSS at 25% ${r25} kB, at 100% ${r100} kB; second half ${lo}..${hi} kB"
  if [ -n "$still" ]; then
    echo "$say no counter of the report moved from frame $still (five minutes of game time)"
    fail=1
  fi
  # Dungeons differ in size, so the peaks wander by a few; growth would leave them far behind.
  if [ $((e2 * 10)) -gt $((e1 * 11)) ] || [ $((o2 * 10)) -gt $((o1 * 11)) ]; then
    echo "$say the second half holds over 10% more than the first half's peak"
    fail=1
  fi
  if [ "$lo" -le 0 ] || [ $((hi * 100)) -gt $((lo * 105)) ]; then
    echo "$say resident memory moved by more than 5% over the second half"
    fail=1
  fi
  [ $fail -eq 0 ] && echo "$say passed"
  return $fail
}

start=$SECONDS
soak sanitizer "$ROOT/build-asan/app/packwarden" "$asan_frames" >"$work/sanitizer.out" 2>&1 &
asan_pid=$!
soak plain "$ROOT/build/app/packwarden" "$plain_frames" >"$work/plain.out" 2>&1 &
plain_pid=$!
fail=0
wait "$asan_pid" || fail=1
wait "$plain_pid" || fail=1
cat "$work/sanitizer.out" "$work/plain.out"
echo "soak: $((SECONDS - start)) s"
[ $fail -eq 0 ] && echo "soak: passed"
exit $fail
