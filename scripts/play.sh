#!/usr/bin/env bash
# Plays the game in a window: installs missing packages, builds what changed, then runs.
# Any arguments go to the game, for instance: ./scripts/play.sh --seed 7
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
"$ROOT/scripts/bootstrap.sh"
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build" --target packwarden
exec "$ROOT/build/app/packwarden" "$@"
