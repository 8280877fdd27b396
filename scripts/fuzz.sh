#!/usr/bin/env bash
# Runs one fuzzer: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is one of the targets below (the entries of fuzz/entries.h). Builds build-fuzz with clang's
# libFuzzer (ASan and UBSan on), seeds the corpus from the content and the golden saves, and runs
# for SECONDS. An input that fails is copied to fuzz/regressions/TARGET/, which the normal test
# suite replays, and the script exits 1.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
target=${1:?usage: fuzz.sh TARGET SECONDS [libFuzzer options...]}
seconds=${2:?usage: fuzz.sh TARGET SECONDS [libFuzzer options...]}
shift 2
targets="save tiled_map definition controller replay remote_config prefs art_source wav png sprite_sheet query"
case " $targets " in
  *" $target "*) ;;
  *) echo "fuzz.sh: unknown target '$target' (${targets// /, })" >&2
     exit 2 ;;
esac
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed; skipping the $target fuzzer" >&2
  exit 0
fi

build="$ROOT/build-fuzz"
# One configure and build at a time when several fuzzers start together.
(
  flock 9
  CC=clang CXX=clang++ configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPACKWARDEN_FUZZ=ON \
    -DPACKWARDEN_BENCH=OFF -DPACKWARDEN_WERROR=OFF >/dev/null
  cmake --build "$build" --target "fuzz_$target" -j "${PACKWARDEN_JOBS:-6}" >/dev/null
) 9>"$ROOT/.fuzz-build.lock"

corpus="$build/corpus/$target"
seeds="$build/seeds/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$seeds" "$artifacts"
case $target in
  save) cp "$ROOT"/tests/nrbf/golden/*.dat "$seeds/"; dict=save ;;
  definition) find "$ROOT/content/defs" -name '*.json' -exec cp {} "$seeds/" \; ; dict=json ;;
  controller) cp "$ROOT"/content/anim/*.json "$seeds/"; dict=json ;;
  replay) cp "$ROOT"/tests/replays/*.jsonl "$seeds/"; dict=json ;;
  tiled_map)
    # A map, then its external tileset after a line "//tileset", under the name the entry uses.
    sed 's/"tiles\.tsj"/"set.tsj"/' "$ROOT/content/maps/home.tmj" >"$seeds/home"
    printf '\n//tileset\n' >>"$seeds/home"
    cat "$ROOT/content/maps/tiles.tsj" >>"$seeds/home"
    sed 's/"terrain\.tsj"/"set.tsj"/' "$ROOT/tests/engine/tilemap/data/example.tmj" >"$seeds/example"
    printf '\n//tileset\n' >>"$seeds/example"
    cat "$ROOT/tests/engine/tilemap/data/terrain.tsj" >>"$seeds/example"
    # The XML twins, read as .tmx and .tsx: every layer format, and a Tiled-saved map.
    twins="$ROOT/tests/engine/tilemap/data/twins"
    sed 's/"tiles\.tsx"/"set.tsx"/' "$twins/home.tmx" >"$seeds/home-xml"
    printf '\n//tileset\n' >>"$seeds/home-xml"
    cat "$twins/tiles.tsx" >>"$seeds/home-xml"
    sed 's/"tiles\.tsj"/"set.tsj"/' "$twins/dungeon.tmx" >"$seeds/dungeon-xml"
    cp "$ROOT/tests/engine/tilemap/data/editor_zlib.tmx" "$seeds/editor-xml"
    dict=tiled ;;
  remote_config)
    printf '{"number": 5, "text": "b"}' >"$seeds/values"
    printf '{"number": "123456789012", "text": 1.5, "missing": null, "": [1, {"a": true}]}' \
      >"$seeds/kinds"
    dict=json ;;
  prefs)
    printf '{\n  "ads": 1,\n  "fuzzed": 3\n}\n' >"$seeds/ints"
    printf '{"ads": 2147483648, "fuzzed": -1.5, "x": "1", "": [1]}' >"$seeds/kinds"
    dict=json ;;
  art_source)
    # The palette, then one art file after a line "//art".
    for art in "$ROOT"/content/art/*.art; do
      { cat "$ROOT/content/art/palette.pal"; printf '\n//art\n'; cat "$art"; } \
        >"$seeds/$(basename "$art" .art)"
    done
    dict=art ;;
  wav) cp "$ROOT"/content/sounds/*.wav "$seeds/"; dict=wav ;;
  png) cp "$ROOT"/content/sprites/*.png "$seeds/"; dict=png ;;
  sprite_sheet)
    # A sheet's index naming "sheet.png", then that picture after a line "//image".
    for sheet in "$ROOT"/content/sprites/*.json; do
      name=$(basename "$sheet" .json)
      { sed 's/"image": *"[^"]*"/"image": "sheet.png"/' "$sheet"; printf '\n//image\n'
        cat "$ROOT/content/sprites/$name.png"; } >"$seeds/$name"
    done
    dict=json ;;
  query)
    # What a player's link carries.
    printf '?seed=3&autoplay' >"$seeds/autoplay"
    printf 'headless&frames=600&ads=fail&seed=17' >"$seeds/headless"
    printf 'stress=100&log-level=debug&report-every=60' >"$seeds/stress"
    printf 'record=%%2Fdata%%2Fgamesave.dat&data-dir=/data' >"$seeds/paths"
    dict=query ;;
esac
cp "$ROOT/fuzz/regressions/$target"/* "$seeds/" 2>/dev/null || true
rm -f "$seeds/README.md"

log="$build/fuzz-$target.log"
status=0
"$build/fuzz/fuzz_$target" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=65536 \
  -dict="$ROOT/fuzz/dict/$dict.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  "$@" >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|cov:' "$log" | tail -3
found=$(find "$artifacts" -type f -newer "$seeds" 2>/dev/null || true)
if [ $status -ne 0 ] || [ -n "$found" ]; then
  for f in $found; do
    cp "$f" "$ROOT/fuzz/regressions/$target/"
    echo "fuzz.sh: $target failed on $(basename "$f"); kept in fuzz/regressions/$target/" >&2
  done
  grep -m 5 -E 'ERROR|runtime error|SUMMARY|uncaught' "$log" >&2 || true
  exit 1
fi
echo "fuzz.sh: $target ran ${seconds}s without a finding (log: $log)"
