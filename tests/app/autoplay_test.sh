#!/usr/bin/env bash
# The scripted player plays the dungeon loop from a fresh data folder: half an hour of game time
# clears dungeons, tames corpses, spends its gold on gear and dies in one; the same seed gives the
# same report; with no
# videos there is no revive and the game goes on. FRAMES shortens the long run (the sanitizer
# build).
set -u
bin=$1
frames=${2:-108000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
key() { sed -n "s/.*\"$1\": \(-\?[0-9]*\).*/\1/p" "$2"; }
run() {  # run NAME FRAMES [options...]
  local name=$1 n=$2
  shift 2
  "$bin" --headless --autoplay --seed 1 --frames "$n" --data-dir "$dir/$name" \
    --report "$dir/$name.json" "$@" >"$dir/$name.out" 2>&1 || {
    cat "$dir/$name.out"
    fail "$name exits 0"
  }
}

run long "$frames"
cat "$dir/long.json"
[ "$(key dungeons_cleared "$dir/long.json")" -ge 3 ] || fail "fewer than three dungeons cleared"
[ "$(key dungeon_deaths "$dir/long.json")" -ge 1 ] || fail "no death in a dungeon"
[ "$(key max_portal_level "$dir/long.json")" -ge 2 ] || fail "the portal never went deeper"
[ "$(key corpses_tamed "$dir/long.json")" -ge 1 ] || fail "no corpse tamed"
[ "$(key gold_spent "$dir/long.json")" -ge 1 ] || fail "no gold spent"
if [ "$frames" -ge 108000 ]; then
  [ "$(key items_owned "$dir/long.json")" -ge 4 ] || fail "fewer than four items owned"
  [ "$(key companions "$dir/long.json")" -ge 1 ] || fail "no companion obtained"
fi

run a 12000
run b 12000
cmp -s "$dir/a.json" "$dir/b.json" || { diff "$dir/a.json" "$dir/b.json"; fail "two runs differ"; }

run noads 12000 --ads fail
[ "$(key revives "$dir/noads.json")" -eq 0 ] || fail "a revive without a video"
[ "$(key dungeon_deaths "$dir/noads.json")" -ge 1 ] || fail "no death to offer a revive for"
echo "ok: $(key dungeons_cleared "$dir/long.json") dungeons cleared in $frames frames"
