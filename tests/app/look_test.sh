#!/usr/bin/env bash
# The look of the game, pinned: the recorded home fight played in a window with SDL's software
# renderer on the dummy video driver gives the same pixels every time, so these frames must match
# the reference pictures byte for byte. A change that alters the look on purpose rewrites them:
#   PACKWARDEN_LOOK_UPDATE=1 tests/app/look_test.sh build/app/packwarden tests/replays/home_fight.jsonl tests/replays/look
# Frames: 2 the home location from the spawn point, 360 a sword's swing and the gold of a kill
# rising, 1545 the hero fallen where he fought, among the corpses of the pack. The ad network answers by the wall
# clock in a window, so it stays silent here: a busy machine would otherwise show the buff button
# on another frame.
set -u
bin=$1
recording=$2
refs=$3
frames="2 360 1545"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The privacy policy accepted already, so its window leaves the world in view.
mkdir -p "$dir/data"
echo '{"privacy_accepted": 1}' >"$dir/data/prefs.json"
shots=()
for f in $frames; do shots+=(--screenshot "$f:$dir/frame$f.png"); done
if ! SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$bin" --seed 5 --frames 1546 --data-dir "$dir/data" --replay "$recording" --ads silent "${shots[@]}" \
    >"$dir/out" 2>&1; then
  echo "FAIL: the windowed replay exits 0"
  cat "$dir/out"
  exit 1
fi
if [ "${PACKWARDEN_LOOK_UPDATE:-}" = 1 ]; then
  mkdir -p "$refs"
  for f in $frames; do cp "$dir/frame$f.png" "$refs/frame$f.png"; done
  echo "rewrote the reference pictures in $refs"
  exit 0
fi
failed=0
for f in $frames; do
  if ! cmp -s "$dir/frame$f.png" "$refs/frame$f.png"; then
    keep=${TMPDIR:-/tmp}/packwarden-look-frame$f.png
    cp "$dir/frame$f.png" "$keep"
    echo "FAIL: frame $f differs from $refs/frame$f.png (this run's picture: $keep)"
    failed=1
  fi
done
[ $failed = 0 ] && echo "ok: frames $frames look as pinned"
exit $failed
