#!/usr/bin/env bash
# `--check-content` reads a whole content folder and lists every fault, one line each, without a
# window: silent with exit 0 for the shipped content, one line per fault with exit 2 otherwise.
set -u
bin=$1
content=$2
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"

# No video or audio driver at all: the checker must never open one.
SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none "$bin" --check-content "$content" >"$dir/out" 2>"$dir/err"
check "the shipped content exits 0" test $? -eq 0
check "the shipped content prints nothing" test ! -s "$dir/out"
cat "$dir/out" "$dir/err"

# Without DIR it checks the folder the game plays: --content, else its own.
"$bin" --content "$content" --check-content >"$dir/out" 2>&1
check "without DIR, --content is checked" test $? -eq 0

# Five faults of five kinds in five files; the checker must go past each one.
cp -r "$content" "$dir/c"
c=$dir/c
printf '{"kind": "bot", ' >"$c/defs/units/slime.json"                      # not JSON
rm "$c/sprites/ui.png"                                                    # a sheet's picture
sed -i 's/"clip": "bee_walk"/"clip": "bee_crawl"/' "$c/anim/bee.controller.json"  # no such clip
sed -i 's/"save_library": "[^"]*"/"save_library": 5/' "$c/settings.json"  # a number, not a text
python3 - "$c/maps/dungeon.tmj" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    m = json.load(f)
m["layers"][0]["data"] = m["layers"][0]["data"][:-1]  # one cell short
with open(path, "w") as f:
    json.dump(m, f)
PY
"$bin" --check-content "$c" >"$dir/out" 2>"$dir/err"
check "a broken copy exits 2" test $? -eq 2
cat "$dir/out"
check "five lines, one per fault" test "$(wc -l <"$dir/out")" -eq 5
check "the definition is named" grep -q '^\[.*/defs/units/slime.json\] .*JSON' "$dir/out"
check "the missing picture is named" grep -q '^\[.*/sprites/ui.png\]' "$dir/out"
check "the controller and its clip are named" \
  grep -q '^\[.*/anim/bee.controller.json\] .*bee_crawl' "$dir/out"
check "the settings key is named" grep -q '^\[.*/settings.json\] save_library:' "$dir/out"
check "the map and its layer are named" grep -q '^\[.*/maps/dungeon.tmj\] layers\[.*data' "$dir/out"

# Faults between files that no loader of one file sees: a spawner's monster without a
# definition (which is also a monster kind the game names), a tileset's missing picture (once,
# though both maps use the tileset).
cp -r "$content" "$dir/d"
rm "$dir/d/defs/units/hamster.json"
sed -i 's#"image": "../sprites/tiles.png"#"image": "../sprites/tile.png"#' "$dir/d/maps/tiles.tsj"
"$bin" --check-content "$dir/d" >"$dir/out" 2>&1
check "faults between files exit 2" test $? -eq 2
cat "$dir/out"
check "the map's spawner and the kind are named" \
  grep -q '^\[.*/maps/home.tmj\] spawner ".*": unitId "hamster" names no unit definition' "$dir/out"
check "the monster kind the rosters list is missing" \
  grep -q '^\[.*/defs/rosters.json\] monsters\[[0-9]*\] "hamster": no unit definition has this id' "$dir/out"
check "the tileset's picture is named once" \
  test "$(grep -c '^\[.*/maps/tiles.tsj\] image: .*tile.png' "$dir/out")" -eq 1

"$bin" --check-content "$dir/nowhere" >"$dir/out" 2>&1
check "a missing folder exits 2" test $? -eq 2
"$bin" --check-content "$content" --economy >"$dir/out" 2>&1
check "checking cannot be combined with a mode that plays" test $? -eq 2

exit $fail
