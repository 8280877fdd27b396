#!/usr/bin/env bash
# The game played from the XML twins of its maps (made by packwarden-tmx, kept under
# tests/engine/tilemap/data/twins) is the same game as from the shipped JSON maps.
set -u
bin=$1
tmx=$2
root=$3
twins="$root/tests/engine/tilemap/data/twins"
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"

# The kept twins are what the converter makes today.
"$tmx" "$root/content/maps/home.tmj" "$dir/home.tmx" --data mixed --tileset-ext .tsx &&
  "$tmx" "$root/content/maps/dungeon.tmj" "$dir/dungeon.tmx" --data zstd &&
  "$tmx" "$root/content/maps/tiles.tsj" "$dir/tiles.tsx" &&
  "$tmx" "$root/tests/engine/tilemap/data/example.tmj" "$dir/example.tmx" --data mixed \
    --tileset-ext .tsx &&
  "$tmx" "$root/tests/engine/tilemap/data/terrain.tsj" "$dir/terrain.tsx"
check "the converter writes the twins" test $? -eq 0
for f in home.tmx dungeon.tmx tiles.tsx example.tmx terrain.tsx; do
  check "the kept $f is the converter's" cmp -s "$dir/$f" "$twins/$f"
done
"$tmx" "$root/content/maps/home.tmj" "$dir/x.tmx" --data lzma >"$dir/out" 2>&1
check "an unknown layer format is a wrong command line" test $? -eq 2

# The content with the twins in the place of the maps.
cp -r "$root/content" "$dir/content"
rm "$dir/content/maps/home.tmj" "$dir/content/maps/dungeon.tmj"
cp "$twins/home.tmx" "$twins/dungeon.tmx" "$twins/tiles.tsx" "$dir/content/maps/"

hash_of() { grep -o '"state_hash": *"[0-9a-f]*"' "$1"; }
for run in "1000 600" "5000 120"; do
  set -- $run
  "$bin" --headless --stress "$1" --frames "$2" --data-dir "$dir/d1" --report "$dir/json.json" \
    >/dev/null 2>&1
  "$bin" --headless --stress "$1" --frames "$2" --data-dir "$dir/d2" --content "$dir/content" \
    --report "$dir/xml.json" >"$dir/out" 2>&1
  check "the stress run of $1 from the twins exits 0" test $? -eq 0
  check "the stress run of $1 from the twins has the same state hash" \
    test "$(hash_of "$dir/json.json")" = "$(hash_of "$dir/xml.json")" -a -n "$(hash_of "$dir/json.json")"
done
"$bin" --headless --autoplay --frames 6000 --seed 3 --data-dir "$dir/d3" --report "$dir/a.json" \
  >/dev/null 2>&1
"$bin" --headless --autoplay --frames 6000 --seed 3 --data-dir "$dir/d4" --content "$dir/content" \
  --report "$dir/b.json" >/dev/null 2>&1
check "autoplay from the twins gives the same report" cmp -s "$dir/a.json" "$dir/b.json"

# A map in both formats is a content error naming it.
cp "$root/content/maps/home.tmj" "$dir/content/maps/"
"$bin" --headless --frames 10 --data-dir "$dir/d5" --content "$dir/content" >"$dir/out" 2>&1
check "a map there twice stops the start with exit 2" test $? -eq 2
check "and says so naming the file" grep -q "home.tmx\] the map is there twice" "$dir/out"

[ $fail -eq 0 ] || cat "$dir/out"
exit $fail
