#!/bin/sh
# Regenerates the art from content/art into a scratch folder and compares every output with the
# committed content/sprites and content/anim, byte for byte, both ways (nothing missing, nothing
# stale).
# usage: outputs_test.sh TOOL CONTENT_DIR WORK_DIR
set -u
tool=$1
content=$2
work=$3
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
"$tool" --art "$content/art" --out "$work" || fail "packwarden-artgen exited $?"

for dir in sprites anim; do
  for made in "$work/$dir"/*; do
    [ -e "$made" ] || continue
    name=$(basename "$made")
    if [ ! -e "$content/$dir/$name" ]; then
      fail "$dir/$name is generated but not committed"
    elif ! cmp -s "$made" "$content/$dir/$name"; then
      fail "$dir/$name differs from the sources: run the artgen-content target and commit"
    fi
  done
  for kept in "$content/$dir"/*; do
    [ -e "$kept" ] || continue
    name=$(basename "$kept")
    [ -e "$work/$dir/$name" ] || fail "$dir/$name is committed but no source makes it"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "all outputs match"
