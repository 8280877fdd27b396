#!/usr/bin/env bash
# Crash-safe saves: the game is killed with SIGKILL at every system call of its save at quit (and
# a few before and after), then a save it made must load and be the previous one or the new one.
# The write then fails as on a full disk and in a read-only folder: the previous save stays byte
# for byte. usage: crash_save_test.sh GAME SAVE_TOOL
set -u
bin=$1
tool=$2
if ! command -v strace >/dev/null; then
  echo "SKIP: strace is not installed (scripts/bootstrap.sh installs it); no kill test"
  exit 77
fi
# LeakSanitizer cannot run under a tracer, and a killed process has nothing to report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"
run() {  # run [strace options...] -- : the game's run that ends with a save
  local opts=()
  while [ "$1" != -- ]; do opts+=("$1"); shift; done
  # In a subshell, so that the shell's "Killed" notice stays out of the log.
  (strace -f -o "$dir/strace.out" "${opts[@]}" "$bin" --headless --frames 30 --seed 1 \
    --data-dir "$dir/data" --report "$dir/report.json" >"$dir/out" 2>&1; exit $?) 2>/dev/null
}
fresh() {  # the data folder holding the previous save only
  rm -rf "$dir/data" "$dir/report.json"
  mkdir -p "$dir/data"
  cp "$dir/previous.dat" "$dir/data/gamesave.dat"
}

# The previous save holds only an item this build does not know, which the game writes back as
# it came beside the items it knows, so the new save differs from the previous one.
printf '%s' '{"wave":3,"playerSave":{"items":[{"id":"no_such_item","level":2,"equipped":false,"sold":false}],"germons":[],"gold":777,"mobs":[]}}' \
  >"$dir/previous.json"
"$tool" write "$dir/previous.json" "$dir/previous.dat" || exit 1
"$tool" dump "$dir/previous.dat" >"$dir/previous.dump" || exit 1

# A run without a kill: every system call of the main thread, in order, and the new save.
fresh
run -e trace=all --
check "an untouched run exits 0" test $? -eq 0
"$tool" dump "$dir/data/gamesave.dat" >"$dir/new.dump"
check "the new save differs from the previous one" sh -c "! cmp -s '$dir/new.dump' '$dir/previous.dump'"
# strace pads the process id; the main thread is the first process of the trace.
main_calls() { awk 'NR == 1 { main = $1 } $1 == main' "$dir/strace.out" | sed 's/^[0-9]* *//'; }
main_calls >"$dir/main.trace"
# One name a line of the trace, "-" where a line starts no call (a resumed one, the exit), so that
# the numbers of lines agree.
names() { awk '{ if (match($0, /^[a-z0-9_]+\(/)) print substr($0, 1, RLENGTH - 1); else print "-" }' "$1"; }
names "$dir/main.trace" >"$dir/calls"
first=$(grep -n '^openat(.*\.gamesave\.dat\.' "$dir/main.trace" | head -1 | cut -d: -f1)
if [ -z "$first" ]; then
  echo "FAIL: no temporary save file in the trace"
  exit 1
fi
renamed=$(grep -n '^rename(.*\.gamesave\.dat\..*/gamesave\.dat"' "$dir/main.trace" | tail -1 | cut -d: -f1)
if [ -z "$renamed" ]; then
  echo "FAIL: the temporary save file is never renamed over the save in the trace"
  exit 1
fi
# A kill at each system call from a few before the first temporary file to ten after the last
# rename over the save, which cover the flush of the folder: the rest of the run (the report, the
# teardown, hundreds of calls under the sanitizers) no longer touches the save.
last=$((renamed + 10))
total=$(wc -l <"$dir/calls")
[ "$last" -le "$total" ] || last=$total
trials=0 lost=0 leftover=0
for ((i = first - 3; i <= last; i++)); do
  name=$(sed -n "${i}p" "$dir/calls")
  [ -n "$name" ] && [ "$name" != - ] || continue
  nth=$(head -n "$i" "$dir/calls" | grep -cx "$name")
  fresh
  run -e trace="$name" -e inject="$name:signal=KILL:when=$nth" --
  trials=$((trials + 1))
  if ! "$tool" dump "$dir/data/gamesave.dat" >"$dir/after.dump" 2>"$dir/dump.err" ||
    { ! cmp -s "$dir/after.dump" "$dir/previous.dump" && ! cmp -s "$dir/after.dump" "$dir/new.dump"; }; then
    lost=$((lost + 1))
    echo "FAIL: killed at $name #$nth (call $i): the save is neither the previous nor the new one"
    cat "$dir/dump.err"
  fi
  if ls "$dir"/data/.gamesave.dat.* >/dev/null 2>&1; then
    # A kill between the temporary file and its rename: the next start removes what is left.
    leftover=$((leftover + 1))
    run -e trace=none --
    check "a start after a kill at $name #$nth removes the temporary file" \
      sh -c "! ls '$dir'/data/.gamesave.dat.* >/dev/null 2>&1"
  fi
done
echo "kill trials: $trials, saves lost: $lost, temporaries left and removed at the next start: $leftover"
check "every kill leaves a save that loads as the previous or the new one" test $lost -eq 0
check "some kills left a temporary file (the window between create and rename was hit)" \
  test $leftover -gt 0

# An unreadable save is moved aside at start: a kill at any call from its first look at the file
# to the start of the frames leaves its bytes, in place or moved aside.
printf 'not a save at all' >"$dir/unreadable.dat"
rm -rf "$dir/data" && mkdir -p "$dir/data" && cp "$dir/unreadable.dat" "$dir/data/gamesave.dat"
run -e trace=all --
main_calls >"$dir/aside.trace"
names "$dir/aside.trace" >"$dir/aside.calls"
from=$(grep -n 'gamesave\.dat"' "$dir/aside.trace" | head -1 | cut -d: -f1)
to=$(grep -n '^rename(.*unreadable-' "$dir/aside.trace" | head -1 | cut -d: -f1)
aside_trials=0 aside_lost=0
if [ -n "$from" ] && [ -n "$to" ]; then
  for ((i = from; i <= to + 3; i++)); do
    name=$(sed -n "${i}p" "$dir/aside.calls")
    [ -n "$name" ] && [ "$name" != - ] || continue
    nth=$(head -n "$i" "$dir/aside.calls" | grep -cx "$name")
    rm -rf "$dir/data" && mkdir -p "$dir/data" && cp "$dir/unreadable.dat" "$dir/data/gamesave.dat"
    run -e trace="$name" -e inject="$name:signal=KILL:when=$nth" --
    aside_trials=$((aside_trials + 1))
    kept=0
    for f in "$dir"/data/gamesave.dat "$dir"/data/gamesave.dat.unreadable-*; do
      [ -f "$f" ] && cmp -s "$f" "$dir/unreadable.dat" && kept=1
    done
    [ $kept -eq 1 ] || { aside_lost=$((aside_lost + 1)); echo "FAIL: killed at $name #$nth: the unreadable save is gone"; }
  done
fi
echo "move-aside kill trials: $aside_trials, unreadable saves lost: $aside_lost"
check "a kill while an unreadable save is moved aside keeps its bytes" \
  test "$aside_trials" -gt 0 -a "$aside_lost" -eq 0

# The save's own calls fail as on a full disk or a read-only folder: exit 1, one error line,
# save_errors in the report, the previous save byte for byte, no temporary left.
failed_write() {  # failed_write WHAT SYSCALL ERROR NTH
  local what=$1 name=$2 err=$3 nth=$4 code=0 hit=0 try
  # The sanitizers probe memory by writing to pipes of their own, as many times as their caches
  # miss, which varies from run to run: a failure that struck another call than the save's is
  # tried again (-y names each call's file).
  for try in 1 2 3 4 5; do
    fresh
    run -y -e trace="$name" -e inject="$name:error=$err:when=$nth" --
    code=$?
    if grep '(INJECTED)' "$dir/strace.out" | grep -q '\.gamesave\.dat\.'; then
      hit=1
      break
    fi
    # Aim the next try at the ordinal the save's call had in this run, among its thread's calls;
    # a run that never made it (the failure struck a call before it and ended the run) tries the
    # next call.
    saved_at=$(awk -v call="$name(" 'index($2, call) == 1 {
        if (index($0, ".gamesave.dat.")) { print n[$1] + 1; exit }
        n[$1]++
      }' "$dir/strace.out")
    nth=${saved_at:-$((nth + 1))}
  done
  check "$what: the failure strikes the save's file" test $hit -eq 1
  check "$what: the run exits 1" test $code -eq 1
  check "$what: one error line" test "$(grep -c '^\[error\]' "$dir/out")" -eq 1
  check "$what: the report counts it" grep -q '"save_errors": 1' "$dir/report.json"
  check "$what: the previous save is unchanged" cmp -s "$dir/data/gamesave.dat" "$dir/previous.dat"
  check "$what: no temporary file is left" sh -c "! ls '$dir'/data/.gamesave.dat.* >/dev/null 2>&1"
}
nth_of() {  # nth_of SYSCALL LINE: the ordinal of that call among the calls of its name
  head -n "$2" "$dir/calls" | grep -cx "$1"
}
write_at=$(awk -v f="$first" 'NR > f && $0 == "write" { print NR; exit }' "$dir/calls")
failed_write "a full disk" write ENOSPC "$(nth_of write "$write_at")"
failed_write "a read-only folder" openat EROFS "$(nth_of openat "$first")"
fsync_at=$(awk -v f="$first" 'NR > f && $0 == "fsync" { print NR; exit }' "$dir/calls")
failed_write "a failing disk" fsync EIO "$(nth_of fsync "$fsync_at")"

# The same on a real small disk and a real read-only one, in a mount namespace of this test
# alone, so no mount outlives it.
if command -v unshare >/dev/null && unshare -m --propagation private true 2>/dev/null &&
  unshare -m --propagation private sh -c "mount -t tmpfs -o size=64k tmpfs '$dir' 2>/dev/null"; then
  cat >"$dir/disk.sh" <<'DISK'
set -u
bin=$1 previous=$2 work=$3 mode=$4
mkdir -p "$work/disk"
mount -t tmpfs -o size=16k tmpfs "$work/disk" || exit 3
mkdir "$work/disk/data"
cp "$previous" "$work/disk/data/gamesave.dat"
if [ "$mode" = full ]; then
  dd if=/dev/zero of="$work/disk/filler" bs=1k count=64 2>/dev/null
else
  mount -o remount,ro "$work/disk" || exit 3
fi
"$bin" --headless --frames 30 --seed 1 --data-dir "$work/disk/data" \
  --report "$work/report.json" >"$work/out" 2>&1
echo $? >"$work/code"
cp "$work/disk/data/gamesave.dat" "$work/after.dat"
ls -a "$work/disk/data" >"$work/listing"
DISK
  for mode in full readonly; do
    rm -f "$dir/code" "$dir/after.dat" "$dir/report.json"
    unshare -m --propagation private sh "$dir/disk.sh" "$bin" "$dir/previous.dat" "$dir" "$mode"
    check "a $mode disk: the run exits 1" test "$(cat "$dir/code" 2>/dev/null)" = 1
    check "a $mode disk: the report counts the failed save" grep -q '"save_errors": [1-9]' \
      "$dir/report.json"
    check "a $mode disk: the previous save is unchanged" cmp -s "$dir/after.dat" "$dir/previous.dat"
    check "a $mode disk: no temporary file is left" sh -c "! grep -q '^\.gamesave' '$dir/listing'"
  done
else
  echo "note: no mount namespace here; the real full and read-only disks are left out"
fi

exit $fail
