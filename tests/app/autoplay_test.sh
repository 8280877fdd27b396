#!/usr/bin/env bash
# The scripted player plays the dungeon loop from a fresh data folder: half an hour of game time
# clears dungeons, tames corpses, spends its gold on gear and dies in one; the same seed gives the
# same report; with no videos there is no revive and the game goes on. It never stands still: the
# kills grow in every five minutes of a run, through the companion window's long list (seed 2
# levels companions whose rows lie below the list's visible part) and past a healer whose video
# fails (seed 17 without videos); a tap meant for a corpse never reaches the portal's buttons over
# it (seed 1, whose corpses lie under them); it buys the buff when none runs, and wears the weapon
# that deals the most damage a second. Its watchdog measures the longest stretch without a kill, a
# purchase, a level change or a tame: under a minute in every report of these runs, and a world
# without a portal is warned about by name; the stick finds a free place when corpses' buttons
# cover the usual ones (seed 7); twice beaten at a level, it plays the one below once more. FRAMES shortens the long runs (the sanitizer build).
#   autoplay_test.sh PACKWARDEN PACKWARDEN-SAVE [FRAMES]
set -u
bin=$1
save_tool=$2
frames=${3:-108000}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
key() { sed -n "s/.*\"$1\": \(-\?[0-9]*\).*/\1/p" "$2"; }
# The largest longest_idle_s of a run's --report-every lines and its report, in whole seconds.
idle() {
  { sed -n 's/.*report {.*"longest_idle_s":\([0-9.]*\).*/\1/p' "$dir/$1.out"
    sed -n 's/.*"longest_idle_s": \([0-9.]*\).*/\1/p' "$dir/$1.json"; } |
    awk 'BEGIN { top = -1 } $1 > top { top = $1 } END { printf "%d\n", top }'
}
run() {  # run NAME FRAMES [options...]
  local name=$1 n=$2
  shift 2
  "$bin" --headless --autoplay --frames "$n" --data-dir "$dir/$name" \
    --report "$dir/$name.json" "$@" >"$dir/$name.out" 2>&1 || {
    cat "$dir/$name.out"
    fail "$name exits 0"
  }
}
# "frames kills portal_level" of each --report-every line of a run.
series() {
  sed -n 's/.*report {.*"frames":\([0-9]*\).*"kills":\([0-9]*\).*"portal_level":\(-\?[0-9]*\).*/\1 \2 \3/p' \
    "$dir/$1.out"
}
# The first frame from which the kills stay the same for five minutes, or nothing.
stall() {
  series "$1" | awk '{ if (NR == 1 || $2 != kills) { kills = $2; since = $1 }
                       else if ($1 - since >= 18000) { print since; exit } }'
}

run long "$frames" --seed 2 --report-every 3600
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
[ -z "$(stall long)" ] || fail "seed 2 stands still from frame $(stall long) on"
[ "$(idle long)" -ge 0 ] || fail "seed 2 reports no longest_idle_s"
[ "$(idle long)" -lt 60 ] || fail "seed 2 idles for $(idle long) s"
grep -q '"ad_reward","params":{"id":"buff"}' "$dir/long/analytics.jsonl" || fail "no buff taken"
# Twice beaten at a large dungeon, it plays the level below it once more first: that level starts
# twice in a row (seed 3 meets a gate it fails twice within ten minutes).
run gate 36000 --seed 3
again=$(sed -n 's/.*"event":"level_start","params":{"id":\(-\?[0-9]*\)}.*/\1/p' "$dir/gate/analytics.jsonl" |
  awk 'NR > 1 && $1 == prev && ($1 + 1) % 5 == 0 { print $1; exit } { prev = $1 }')
[ -n "$again" ] || fail "seed 3 never plays the level below a gate it failed again"

run a 18000 --seed 1 --report-every 600
run b 18000 --seed 1 --report-every 600
cmp -s "$dir/a.json" "$dir/b.json" || { diff "$dir/a.json" "$dir/b.json"; fail "two runs differ"; }
lowest=$(series a | awk 'NR == 1 || $3 < low { low = $3 } END { print low }')
[ "$lowest" -ge 1 ] || fail "taps meant for a corpse took the portal to level $lowest"

run noads 36000 --seed 17 --ads fail --report-every 3600
[ "$(key revives "$dir/noads.json")" -eq 0 ] || fail "a revive without a video"
[ "$(key dungeon_deaths "$dir/noads.json")" -ge 1 ] || fail "no death to offer a revive for"
[ -z "$(stall noads)" ] || fail "without videos it stands still from frame $(stall noads) on"
[ "$(idle noads)" -ge 0 ] || fail "seed 17 reports no longest_idle_s"
[ "$(idle noads)" -lt 60 ] || fail "without videos it idles for $(idle noads) s"

# Seed 7 reaches the large dungeon of level 55 with corpses whose buttons cover every usual place
# of the stick: the stick is put down elsewhere, or the hero stands there for good.
if [ "$frames" -ge 108000 ]; then
  run covered 70000 --seed 7 --report-every 3600
  [ "$(idle covered)" -lt 60 ] || fail "seed 7 idles for $(idle covered) s at level $(key portal_level "$dir/covered.json")"
fi

# A home without a portal (nor packs): nothing can happen, and the watchdog says what it waits on.
cp -r "$(dirname "$0")/../../content" "$dir/noportal"
python3 - "$dir/noportal/maps/home.tmj" <<'EOF'
import json, sys
m = json.load(open(sys.argv[1]))
for layer in m["layers"]:
    if layer.get("type") == "objectgroup":
        layer["objects"] = [o for o in layer["objects"]
                            if o.get("name") not in ("portal", "man", "slime", "hamster")]
json.dump(m, open(sys.argv[1], "w"))
EOF
run noportal 4000 --seed 1 --content "$dir/noportal"
[ "$(idle noportal)" -ge 60 ] || fail "a world without a portal idles only $(idle noportal) s"
grep -q 'warning.*autoplay: nothing has happened for 60 s; waiting on a portal' "$dir/noportal.out" ||
  { cat "$dir/noportal.out"; fail "no warning naming the missing portal"; }

# Owned: a sword of more damage a blow, worn, and a bow that strikes twice as often for more
# damage a second. A few seconds at home put the bow in the hand.
mkdir -p "$dir/gear"
cat >"$dir/gear.json" <<'EOF'
{"wave": 1, "playerSave": {"items": [
  {"id": "tool_slime", "level": 1, "equipped": false, "sold": true},
  {"id": "slime", "level": 1, "equipped": true, "sold": true},
  {"id": "bow_slime", "level": 3, "equipped": false, "sold": true},
  {"id": "tool_bass", "level": 1, "equipped": true, "sold": true}],
  "germons": [], "gold": 0, "mobs": []}}
EOF
"$save_tool" write "$dir/gear.json" "$dir/gear/gamesave.dat" || fail "the gear save is written"
run gear 600 --seed 1
"$save_tool" dump "$dir/gear/gamesave.dat" >"$dir/gear.out.json" || fail "the gear save reads back"
tr -d ' \n' <"$dir/gear.out.json" | grep -q '"id":"bow_slime","level":3,"equipped":true' ||
  { cat "$dir/gear.out.json"; fail "the bow, stronger each second, is not worn"; }
echo "ok: $(key dungeons_cleared "$dir/long.json") dungeons cleared in $frames frames"
