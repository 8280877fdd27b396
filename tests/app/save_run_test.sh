#!/usr/bin/env bash
# The save of a real run: minions loaded at start and not yet beside the hero are kept by a run of
# one frame, and a run killed after two minutes of autoplay leaves a save of what it played.
# usage: save_run_test.sh GAME SAVE_TOOL
set -u
bin=$1
tool=$2
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"
pid=
# The game still running at the end goes too.
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
# The "mobs" list of a dumped save, as text.
mobs() { "$tool" dump "$1" | sed -n 's/.*"mobs":\(\[[^]]*\]\).*/\1/p'; }

# Eight minions saved; the hero appears in the first frame and is first updated in the second.
eight='[{"id":"man","level":1},{"id":"bee","level":2},{"id":"man","level":3},{"id":"bee","level":4},{"id":"man","level":5},{"id":"bee","level":6},{"id":"man","level":7},{"id":"bee","level":8}]'
mkdir -p "$dir/one"
printf '{"wave":3,"playerSave":{"items":[],"germons":[],"gold":50,"mobs":%s}}' "$eight" >"$dir/eight.json"
"$tool" write "$dir/eight.json" "$dir/one/gamesave.dat" || exit 1
"$bin" --headless --frames 1 --seed 1 --data-dir "$dir/one" >"$dir/one.out" 2>&1
check "a run of one frame exits 0" test $? -eq 0
check "a run of one frame keeps the eight minions" test "$(mobs "$dir/one/gamesave.dat")" = "$eight"
"$bin" --headless --frames 2 --seed 1 --data-dir "$dir/one" >"$dir/two.out" 2>&1
check "once beside the hero they are saved once" test "$(mobs "$dir/one/gamesave.dat")" = "$eight"

# Autoplay with no end, killed once its report of frame 7200 (two minutes) is out.
# In a subshell, so that the shell's "Killed" notice stays out of the log.
(
  "$bin" --headless --autoplay --seed 1 --data-dir "$dir/kill" --report-every 3600 \
    >"$dir/kill.out" 2>&1 &
  echo $! >"$dir/pid"
  wait
) 2>/dev/null &
runner=$!
for _ in $(seq 1 1200); do
  [ -z "$pid" ] && [ -s "$dir/pid" ] && pid=$(cat "$dir/pid")
  grep -q '"frames":7200' "$dir/kill.out" 2>/dev/null && break
  sleep 0.1
done
[ -z "$pid" ] && pid=$(cat "$dir/pid")
kill -KILL "$pid" 2>/dev/null
wait "$runner"
pid=
check "the run reached two minutes" grep -q '"frames":7200' "$dir/kill.out"
"$tool" dump "$dir/kill/gamesave.dat" >"$dir/kill.dump" 2>&1
check "the killed run left a save" test $? -eq 0
# Companions once obtained are never lost again: the save, at most a minute old, holds at least
# those of the first minute.
first=$(grep '"frames":3600' "$dir/kill.out" | sed -n 's/.*"companions":\([0-9]*\).*/\1/p')
saved=$(sed -n 's/.*"germons":\(\[[^]]*\]\).*/\1/p' "$dir/kill.dump" | grep -o '"level":[1-9][0-9]*' | wc -l)
check "the first minute obtained a companion" test "${first:-0}" -ge 1
check "the save holds the companions of the first minute ($saved of ${first:-?})" \
  test "$saved" -ge "${first:-1}"
exit $fail
