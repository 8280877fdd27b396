#!/usr/bin/env bash
# The layer check on copies of the tree: it passes on the tree as it is, and names the file and
# line of an include that goes up (between the game's folders or between the layers), a folder
# that the order does not place, and fails without an order.
set -u
check=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
fresh() {
  rm -rf "$dir/tree"
  mkdir -p "$dir/tree/docs"
  cp -r "$src/src" "$dir/tree/src"
  cp "$src/docs/ARCHITECTURE.md" "$dir/tree/docs/"
}

fresh
"$check" "$dir/tree" >"$dir/out" 2>&1 || { fail "the tree as it is passes"; cat "$dir/out"; }

# An include of a higher folder, as the third line of a low file.
fresh
sed -i '3i #include "game/world/level.h"' "$dir/tree/src/game/units/stat.h"
if "$check" "$dir/tree" >"$dir/out" 2>&1; then fail "an include that goes up fails"; fi
grep -q '^src/game/units/stat.h:3: includes game/world/level.h, but world lies above units$' \
  "$dir/out" || { fail "the upward include is named with its file and line"; cat "$dir/out"; }

# The same include within its own folder, and one downwards, pass.
fresh
sed -i '3i #include "game/units/stat.h"' "$dir/tree/src/game/world/level.h"
"$check" "$dir/tree" >"$dir/out" 2>&1 || { fail "an include downwards passes"; cat "$dir/out"; }

# The layers beside and below the game: the engine reaches no game header, the game no SDL one.
fresh
sed -i '1i #include "game/units/stat.h"' "$dir/tree/src/engine/core/time.h"
sed -i '2i #include <SDL2/SDL.h>' "$dir/tree/src/game/frame/timer.h"
if "$check" "$dir/tree" >"$dir/out" 2>&1; then fail "an include across the layers fails"; fi
grep -q "^src/engine/core/time.h:1: includes game/units/stat.h, outside the engine's layer$" \
  "$dir/out" || { fail "the engine's include of the game is named"; cat "$dir/out"; }
grep -q '^src/game/frame/timer.h:2: includes SDL2/SDL.h, but the game reaches the platform' \
  "$dir/out" || { fail "the game's include of SDL is named"; cat "$dir/out"; }

# A folder that the order does not place.
fresh
mkdir -p "$dir/tree/src/game/extra"
echo '#include "game/frame/timer.h"' >"$dir/tree/src/game/extra/a.h"
if "$check" "$dir/tree" >"$dir/out" 2>&1; then fail "an unplaced folder fails"; fi
grep -q '^src/game/extra: a folder that docs/ARCHITECTURE.md does not place$' "$dir/out" ||
  { fail "the unplaced folder is named"; cat "$dir/out"; }

# Without the order there is nothing to check against.
fresh
sed -i '/^## The game.s folders/,/^## The frame/{/^[0-9]*\. `/d}' "$dir/tree/docs/ARCHITECTURE.md"
if "$check" "$dir/tree" >"$dir/out" 2>&1; then fail "a missing order fails"; fi

[ $failed = 0 ] && echo "ok: the layer check passes the tree and names what goes up"
exit $failed
