#!/usr/bin/env bash
# A recorded fight in the home location (the hero walked into the slime pack with the mouse, in
# the window) replays headless to the same report every time, and the hero's side kills.
set -u
bin=$1
recording=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for run in 1 2; do
  # Each run in a fresh data folder: a save left by the first would change the second.
  if ! "$bin" --headless --seed 5 --frames 2400 --data-dir "$dir/data$run" --replay "$recording" \
      --report "$dir/r$run.json" >"$dir/out$run" 2>&1; then
    echo "FAIL: replay run $run exits 0"
    cat "$dir/out$run"
    exit 1
  fi
done
cat "$dir/r1.json"
if ! cmp -s "$dir/r1.json" "$dir/r2.json"; then
  echo "FAIL: the two replays differ"
  diff "$dir/r1.json" "$dir/r2.json"
  exit 1
fi
kills=$(sed -n 's/.*"kills": \([0-9]*\).*/\1/p' "$dir/r1.json")
if [ -z "$kills" ] || [ "$kills" -le 0 ]; then
  echo "FAIL: the replayed fight kills nothing"
  exit 1
fi
echo "ok: two replays, one report, $kills kills"
