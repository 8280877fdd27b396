#!/usr/bin/env bash
# Runs the game binary the way players and scripts do and checks what it promises.
set -u
bin=$1
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"

"$bin" --headless --frames 600 --seed 1 --data-dir "$dir/data" --report "$dir/r.json" >"$dir/out" 2>&1
check "headless run of 600 frames exits 0" test $? -eq 0
check "report holds frames 600" grep -q '"frames": 600' "$dir/r.json"
check "report holds the seed" grep -q '"seed": 1' "$dir/r.json"
for key in kills gold hero_deaths units_alive; do
  check "report holds $key" grep -q "\"$key\": [0-9]" "$dir/r.json"
done
check "report holds the portal level" grep -q '"portal_level": 1' "$dir/r.json"

# A stress run measures itself, counting the executable's heap allocations.
"$bin" --headless --stress 40 --frames 130 --report "$dir/s.json" >"$dir/out" 2>&1
check "a stress run exits 0" test $? -eq 0
for key in ms_per_frame_p50 ms_per_frame_p99 peak_rss_mb allocs_per_frame; do
  check "a stress report holds $key" grep -q "\"$key\": [0-9]" "$dir/s.json"
done
check "a stress report holds the state hash in hex" grep -Eq '"state_hash": "[0-9a-f]{16}"' "$dir/s.json"

# The report line of a stress run that is still going holds the figures of its frames so far,
# and a run with a window (the dummy driver here) adds the whole drawn frame's.
positive='(0\.[0-9]*[1-9]|[1-9])'
"$bin" --headless --stress 40 --frames 130 --report-every 130 >"$dir/out" 2>&1
grep 'report {' "$dir/out" | tail -n 1 >"$dir/line"
for key in ms_per_frame_p50 ms_per_frame_p99 peak_rss_mb; do
  check "a stress report line holds $key above 0" grep -Eq "\"$key\":$positive" "$dir/line"
done
check "a stress report line counts allocations" grep -Eq '"allocs_per_frame":[0-9]' "$dir/line"
check "a headless stress report line has no drawn frames" \
  bash -c "! grep -q ms_per_drawn_frame '$dir/line'"
# A program reads the line back (the browser's tests): it is never cut, and holds the state hash.
check "a stress report line is whole" bash -c "! grep -q 'more bytes' '$dir/line'"
check "a stress report line holds the state hash" grep -Eq '"state_hash":"[0-9a-f]{16}"' "$dir/line"
"$bin" --headless --frames 30 --data-dir "$dir/plain" --report "$dir/p.json" >/dev/null 2>&1
check "a report without --stress holds the state hash too" \
  grep -Eq '"state_hash": "[0-9a-f]{16}"' "$dir/p.json"
SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$bin" --stress 40 --frames 130 \
  --report-every 130 --report "$dir/w.json" >"$dir/out" 2>&1
check "a stress run in a window exits 0" test $? -eq 0
grep 'report {' "$dir/out" | tail -n 1 >"$dir/line"
for key in ms_per_frame_p50 ms_per_drawn_frame_p50 ms_per_drawn_frame_p99; do
  check "a stress report line in a window holds $key above 0" grep -Eq "\"$key\":$positive" "$dir/line"
  check "a stress report in a window holds $key" grep -Eq "\"$key\": $positive" "$dir/w.json"
done

# A content author's copy with a broken file stops start-up with one line naming it.
content=$(dirname "$0")/../../content
cp -r "$content" "$dir/content"
printf 'not a sound' >"$dir/content/sounds/laser.wav"
"$bin" --headless --frames 1 --content "$dir/content" --data-dir "$dir/data" >"$dir/out" 2>&1
check "broken content exits 2" test $? -eq 2
check "broken content names the file" grep -q "laser.wav" "$dir/out"
"$bin" --headless --frames 1 --content "$dir/nowhere" >"$dir/out" 2>&1
check "a missing content folder exits 2" test $? -eq 2

# So does a broken sprite sheet headless, as it would in the window.
cp -r "$content" "$dir/sheet-copy"
printf 'not a png' >"$dir/sheet-copy/sprites/figures.png"
"$bin" --headless --frames 1 --content "$dir/sheet-copy" --data-dir "$dir/data" >"$dir/out" 2>&1
check "a broken sprite sheet exits 2 headless" test $? -eq 2
check "a broken sprite sheet names the picture" grep -q "figures.png\] cannot load image" "$dir/out"

# Content that would start a broken game: exit 2 with one line naming the file that is wrong.
broken_content() {  # broken_content WHAT NAMED BREAK-COMMAND...
  local what=$1 named=$2
  shift 2
  rm -rf "$dir/broken-content"
  cp -r "$content" "$dir/broken-content"
  (cd "$dir/broken-content" && "$@")
  "$bin" --headless --frames 1 --content "$dir/broken-content" --data-dir "$dir/data" \
    >"$dir/out" 2>&1
  check "$what exits 2" test $? -eq 2
  check "$what names $named" grep -qF -- "$named" "$dir/out"
}
broken_content "a home map without the hero's spawner" "maps/home.tmj] layers[spawners]: no spawner of the hero" \
  sed -i 's/"value": "player"/"value": "man"/' maps/home.tmj
broken_content "a missing tile sheet index" "sprites/tiles.json] missing: no sprite sheet is cut from tiles.png" \
  rm sprites/tiles.json
# Content names files inside its folder only, and its privacy address is a web address.
broken_content "a tile picture out of the content folder" \
  'tiles.tsj] tiles[id=0].image: "../../../etc/passwd" leads out of the content folder' \
  sed -i '0,/"..\/sprites\/tiles.png"/s//"..\/..\/..\/etc\/passwd"/' maps/tiles.tsj
broken_content "a privacy address that is a script" \
  'settings.json] privacy_policy_url: "javascript:alert(1)" is not a web address' \
  sed -i 's|"privacy_policy_url": "[^"]*"|"privacy_policy_url": "javascript:alert(1)"|' settings.json

# A broken unit definition stops start-up too, naming its file.
cp -r "$content" "$dir/defs-copy"
printf '{"kind": "bot", "template": "slime", "dmgUp": "fast"}' >"$dir/defs-copy/defs/units/slime.json"
"$bin" --headless --frames 1 --content "$dir/defs-copy" --data-dir "$dir/data" >"$dir/out" 2>&1
check "a broken definition exits 2" test $? -eq 2
check "a broken definition names the file and the key" grep -q "units/slime.json\] dmgUp:" "$dir/out"

# A recording plays back through the same input path, and recording the replay gives it back.
cat >"$dir/in.jsonl" <<'REC'
{"frame":2,"touch":"down","finger":0,"x":270.0,"y":800.0}
{"frame":3,"touch":"move","finger":0,"x":300.5,"y":760.0}
{"frame":5,"touch":"up","finger":0,"x":301.0,"y":760.0}
{"frame":6,"mouse":"down","x":100.0,"y":100.0}
{"frame":7,"mouse":"held","x":120.0,"y":110.0}
{"frame":8,"mouse":"up","x":121.0,"y":111.0}
{"frame":9,"key":"E"}
REC
"$bin" --headless --frames 12 --seed 3 --replay "$dir/in.jsonl" --record "$dir/again.jsonl" \
  --data-dir "$dir/data" >"$dir/out" 2>&1
check "a replay runs" test $? -eq 0
check "recording a replay gives the recording back" cmp -s "$dir/in.jsonl" "$dir/again.jsonl"
timeout 120 "$bin" --headless --seed 3 --replay "$dir/in.jsonl" --report "$dir/replay.json" \
  --data-dir "$dir/data" >"$dir/out" 2>&1
check "a replay without --frames ends with its recording" test $? -eq 0
check "... at the recording's last frame" grep -q '"frames": 9' "$dir/replay.json"
printf '{"frame":1,"key":"E"}\n{"frame":2,"touch":"tap"}\n' >"$dir/bad.jsonl"
"$bin" --headless --frames 5 --replay "$dir/bad.jsonl" --data-dir "$dir/data" >"$dir/out" 2>&1
check "a malformed recording exits 2" test $? -eq 2
check "a malformed recording names its line" grep -q "bad.jsonl:2:" "$dir/out"

"$bin" --headless --frames 0 >"$dir/out" 2>&1
check "--frames 0 exits 2" test $? -eq 2
check "--frames 0 says why" grep -q "at least 1" "$dir/out"

# Wrong command lines, output paths included, stop before the run (a run of 10^9 frames would
# not end within the timeout) with exit 2 and a line that says what is wrong.
mkdir -p "$dir/outputs"
while IFS='|' read -r args says; do
  # shellcheck disable=SC2086
  timeout 60 "$bin" --headless --frames 1000000000 --data-dir "$dir/data" $args >"$dir/out" 2>&1
  code=$?
  check "'$args' exits 2" test $code -eq 2
  check "'$args' says: $says" grep -qF -- "$says" "$dir/out"
done <<EOF_CASES
--frames abc|the number of frames must be a whole number, got 'abc'
--frames 1.5|the number of frames must be a whole number, got '1.5'
--frames 99999999999999999999|99999999999999999999 is too large
--report $dir/nowhere/r.json|--report: cannot write $dir/nowhere/r.json: the folder $dir/nowhere does not exist
--report $dir/outputs|--report: cannot write $dir/outputs: it is a folder
--record $dir/nowhere/in.jsonl|--record: cannot write $dir/nowhere/in.jsonl: the folder
--stress 20001|--stress: Value 20001 not in range 1 to 20000
EOF_CASES

# Every signal that ends a run saves first: Ctrl+C, a kill, a closed terminal.
for sig in INT TERM HUP; do
  rm -rf "$dir/sig"
  "$bin" --headless --frames 1000000000 --data-dir "$dir/sig" --record "$dir/sig.jsonl" \
    >"$dir/out" 2>&1 &
  pid=$!
  for _ in $(seq 600); do [ -e "$dir/sig.jsonl" ] && break; sleep 0.1; done
  sleep 0.5
  kill -s "$sig" "$pid"
  wait "$pid"
  code=$?
  rm -f "$dir/sig.jsonl"
  check "SIG$sig ends the run with exit 0" test $code -eq 0
  check "SIG$sig saves the game" test -s "$dir/sig/gamesave.dat"
done

# A save that cannot be written: one error line, "save_errors" in the report, exit 1.
printf 'a file' >"$dir/datafile"
"$bin" --headless --frames 30 --data-dir "$dir/datafile" --report "$dir/r.json" >"$dir/out" 2>&1
check "a run whose saves fail exits 1" test $? -eq 1
check "a run whose saves fail says so once" test "$(grep -c '^\[error\]' "$dir/out")" -eq 1
check "the failed save's line names the data folder" grep -q "datafile is a file, not a folder" \
  "$dir/out"
check "the report counts the failed saves" grep -q '"save_errors": [1-9]' "$dir/r.json"

# An unreadable save is moved aside with one warning line naming it, and a fresh save replaces it.
mkdir -p "$dir/broken"
printf 'not a save' >"$dir/broken/gamesave.dat"
"$bin" --headless --frames 30 --data-dir "$dir/broken" >"$dir/out" 2>&1
check "a run with an unreadable save exits 0" test $? -eq 0
aside=$(cd "$dir/broken" && ls gamesave.dat.unreadable-* 2>/dev/null)
check "the unreadable save is moved aside" test -n "$aside"
check "the warning names where it went" grep -q "\[warning\].*$aside" "$dir/out"
check "the moved file keeps its bytes" test "$(cat "$dir/broken/$aside")" = "not a save"
check "a fresh save is written" test -s "$dir/broken/gamesave.dat"

# A save the player may not read (its mode lost): moved aside readable again, where the save
# tool still shows all of it. Root reads any file, so this runs as nobody when it can.
tool=$(dirname "$bin")/../tools/save/packwarden-save
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && [ -x "$tool" ] &&
  setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$dir/locked" "$@"; }
  mkdir -p "$dir/locked/data"
  printf '%s' '{"wave":6,"playerSave":{"items":[],"germons":[],"gold":4242,"mobs":[]}}' \
    >"$dir/locked/save.json"
  "$tool" write "$dir/locked/save.json" "$dir/locked/data/gamesave.dat"
  chmod 000 "$dir/locked/data/gamesave.dat"
  chown -R 65534:65534 "$dir/locked"
  chmod o+x "$dir"
  as_nobody "$bin" --headless --frames 10 --data-dir "$dir/locked/data" >"$dir/out" 2>&1
  check "a save the player cannot read is moved aside" grep -q "Permission denied.*moved it to" \
    "$dir/out"
  locked=$(ls "$dir"/locked/data/gamesave.dat.unreadable-* 2>/dev/null | head -1)
  check "the moved save dumps with the save tool" sh -c \
    "setpriv --reuid=65534 --regid=65534 --clear-groups '$tool' dump '$locked' | grep -q '\"gold\":4242'"
  check "the new save is the player's to read" sh -c \
    "setpriv --reuid=65534 --regid=65534 --clear-groups cat '$dir/locked/data/gamesave.dat' >/dev/null"
else
  echo "note: not root or no setpriv: the unreadable-mode case is left out"
fi

"$bin" --headless --no-such-option >"$dir/out" 2>&1
check "a wrong option exits 2" test $? -eq 2
check "a wrong option prints the usage" grep -q "Usage:" "$dir/out"

# The window, on a virtual display when there is one, else on SDL's offscreen driver. The display
# libraries (dbus, GL drivers) keep allocations past exit that a leak check would blame on us; the
# headless runs above keep the leak check.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if command -v xvfb-run >/dev/null; then
  (cd "$dir" && env -u SDL_VIDEODRIVER xvfb-run -a "$bin" --frames 60 --screenshot 30:shot.png \
    --data-dir "$dir/data" >"$dir/out" 2>&1)
  code=$?
else
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$bin" --frames 60 \
    --screenshot 30:shot.png --data-dir "$dir/data" >"$dir/out" 2>&1)
  code=$?
fi
check "a windowed run of 60 frames exits 0" test $code -eq 0
check "the screenshot is a PNG" sh -c "head -c 8 '$dir/shot.png' | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a'"

if command -v xvfb-run >/dev/null; then
  (cd "$dir" && env -u SDL_VIDEODRIVER xvfb-run -a "$bin" --gallery --frames 120 \
    --screenshot 100:gallery.png --data-dir "$dir/data" >"$dir/out" 2>&1)
  code=$?
else
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$bin" --gallery --frames 120 \
    --screenshot 100:gallery.png --data-dir "$dir/data" >"$dir/out" 2>&1)
  code=$?
fi
check "the gallery runs in the window" test $code -eq 0
check "the gallery's screenshot is written" test -s "$dir/gallery.png"
"$bin" --headless --gallery --frames 30 --data-dir "$dir/data" >"$dir/out" 2>&1
check "the gallery runs headless" test $? -eq 0

[ $fail -eq 0 ] || cat "$dir/out"
exit $fail
