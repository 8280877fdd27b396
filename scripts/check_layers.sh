#!/usr/bin/env bash
# Keeps the layers of docs/ARCHITECTURE.md: app -> game -> engine, ecs, nrbf -> posix (the three
# apart from each other, and SDL and Box2D in the engine only), and inside the game its folders
# in their order: a file in src/game/<folder> includes headers of its own folder and of the
# folders below it only, as that page lists them, lowest first.
# Usage: scripts/check_layers.sh [ROOT]. Names every include that goes up, with its file and
# line, and every folder that the list does not place; exits 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc=$root/docs/ARCHITECTURE.md
[ -f "$doc" ] || { echo "check_layers: $doc is missing" >&2; exit 1; }
# The numbered list under the folders' heading: "1. `frame` - ...".
order=$(sed -n '/^## The game.s folders/,/^## /p' "$doc" | sed -nE 's/^[0-9]+\. `([a-z_]+)`.*/\1/p')
[ -n "$order" ] || { echo "check_layers: $doc lists no folders of the game" >&2; exit 1; }
cd "$root"
bad=0
# layer DIR PATTERN WHAT: DIR includes no header whose name starts as PATTERN says.
layer() {
  local found
  found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" "$1" \
    --include='*.h' --include='*.cpp' 2>/dev/null || true)
  [ -z "$found" ] && return
  sed -E "s/^([^:]*:[0-9]+):[^<\"]*[<\"]([^>\"]*)[>\"].*/\1: includes \2, $3/" <<<"$found"
  bad=1
}
layer src/ecs 'engine/|nrbf/|game/|app/' "outside the entity system's layer"
layer src/nrbf 'engine/|ecs/|game/|app/' "outside the save codec's layer"
layer src/engine 'ecs/|nrbf/|game/|app/' "outside the engine's layer"
layer src/game 'app/|SDL|box2d/' "but the game reaches the platform through the engine only"
layer src/posix 'engine/|ecs/|nrbf/|game/|app/' "outside the descriptor helpers' layer"
[ $bad = 0 ] || { echo "check_layers: a layer includes one above it or beside it" >&2; exit 1; }
{
  for dir in src/game/*/; do echo "folder ${dir%/}"; done
  grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/[a-z_]+/' src/game \
    --include='*.h' --include='*.cpp' || true
} | awk -v order="$order" -v doc="docs/ARCHITECTURE.md" '
  BEGIN { n = split(order, names, "\n"); for (i = 1; i <= n; i++) rank[names[i]] = i; bad = 0 }
  /^folder / {
    f = $2; sub(/^src\/game\//, "", f)
    if (!(f in rank)) { print "src/game/" f ": a folder that " doc " does not place"; bad = 1 }
    next
  }
  {
    split($0, part, ":"); file = part[1]; line = part[2]
    from = file; sub(/^src\/game\//, "", from); sub(/\/.*/, "", from)
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    to = header; sub(/^game\//, "", to); sub(/\/.*/, "", to)
    if (!(from in rank) || from == to) next
    if (!(to in rank)) { print file ":" line ": includes " header ", of a folder that " doc " does not place"; bad = 1 }
    else if (rank[to] > rank[from]) { print file ":" line ": includes " header ", but " to " lies above " from; bad = 1 }
  }
  END { exit bad }
' || { echo "check_layers: the game's folders include upwards (order in $doc)" >&2; exit 1; }
