#!/bin/sh
# packwarden-save against the golden files: dump and write must reproduce them byte for byte,
# and bad input must end in the documented exit codes.
# usage: tool_test.sh TOOL GOLDEN_DIR WORK_DIR
set -u
tool=$1
golden=$2
work=$3
library="Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_exit CODE STDERR_PATTERN command...
expect_exit() {
  want=$1
  pattern=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, expected $want"
  grep -q -- "$pattern" "$work/err" || fail "$*: stderr lacks '$pattern': $(cat "$work/err")"
}

rm -rf "$work"
mkdir -p "$work"

for name in new full nulls mobs300; do
  "$tool" dump "$golden/$name.dat" >"$work/$name.json" || fail "dump $name exited $?"
  cmp -s "$work/$name.json" "$golden/$name.json" || fail "dump $name differs from $name.json"
  "$tool" write "$golden/$name.json" "$work/$name.dat" --library "$library" ||
    fail "write $name exited $?"
  cmp -s "$work/$name.dat" "$golden/$name.dat" || fail "write $name differs from $name.dat"
done

# A shorter save written in place over a longer one: the stale tail is ignored.
cp "$golden/mobs300.dat" "$work/stale.dat"
dd if="$golden/full.dat" of="$work/stale.dat" conv=notrunc status=none
"$tool" dump "$work/stale.dat" >"$work/stale.json" || fail "dump stale exited $?"
cmp -s "$work/stale.json" "$golden/full.json" || fail "dump of full over mobs300 differs"

# Writing over that file leaves exactly the new message, no stale tail.
"$tool" write "$golden/full.json" "$work/stale.dat" --library "$library" || fail "rewrite exited $?"
cmp -s "$work/stale.dat" "$golden/full.dat" || fail "write over a longer file left a tail"

# Unreadable saves: exit 1, the reader's message on stderr.
head -c 100 "$golden/full.dat" >"$work/truncated.dat"
: >"$work/empty.dat"
expect_exit 1 "message ends early" "$tool" dump "$work/truncated.dat"
expect_exit 1 "empty input" "$tool" dump "$work/empty.dat"
expect_exit 1 "No such file" "$tool" dump "$work/absent.dat"

# Bad JSON: exit 2 naming what is wrong, and the existing output left alone.
cp "$golden/new.dat" "$work/keep.dat"
printf '{"wave":1,' >"$work/malformed.json"
printf '{"wave":1,"playerSave":{"items":[],"germons":[],"gold":"x","mobs":[]}}' >"$work/typed.json"
expect_exit 2 "malformed JSON" "$tool" write "$work/malformed.json" "$work/keep.dat"
expect_exit 2 "playerSave.gold: expected a 32-bit integer" \
  "$tool" write "$work/typed.json" "$work/keep.dat"
cmp -s "$work/keep.dat" "$golden/new.dat" || fail "a failed write changed its output file"
expect_exit 1 "No such file" "$tool" write "$work/absent.json" "$work/keep.dat"

# A number too large for a double is malformed JSON too, not an internal error.
printf '{"wave":1e400,"playerSave":null}' >"$work/huge.json"
expect_exit 2 "malformed JSON: number overflow" "$tool" write "$work/huge.json" "$work/keep.dat"
cmp -s "$work/keep.dat" "$golden/new.dat" || fail "a failed write changed its output file"

# Wrong command lines: exit 2 saying what is wrong; --help: exit 0.
expect_exit 2 "A subcommand is required" "$tool"
expect_exit 2 "frob: not a command; expected dump or write" "$tool" frob x
expect_exit 2 "FILE is required" "$tool" dump
expect_exit 2 "OUT is required" "$tool" write "$golden/full.json"
"$tool" --help >"$work/out" 2>&1 || fail "--help exited $?"
grep -q "Exit codes" "$work/out" || fail "--help lacks the exit codes"

[ -z "$(find "$work" -name '.*.dat.*')" ] || fail "temporary files left behind"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "packwarden-save: all checks passed"
