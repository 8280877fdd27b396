#!/usr/bin/env bash
# The data folder is the player's: a start removes nothing of theirs, a second copy of the game
# stops without touching the first's files, no output option can name a file there, and a link
# there is neither followed nor replaced. usage: data_folder_test.sh GAME SAVE_TOOL
set -u
bin=$(realpath "$1")
tool=$(realpath "$2")
# shellcheck source=check_lib.sh
source "$(dirname "$0")/check_lib.sh"
first=
# The game still running at the end goes too.
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; rm -rf "$dir"' EXIT
sums() { (cd "$1" && find . -type f -exec sha256sum {} + | sort); }

# A --data-dir at a folder of ordinary files (a home folder): the clean-up at start takes only a
# temporary of the game's own.
home="$dir/home"
mkdir -p "$home"
for name in .zshrc.backup .gitconfig.backup .env.secret .thesis.draft1 .notes.a1B2c3 \
  .gamesave.dat.Q7x9Kp; do
  printf 'theirs: %s\n' "$name" >"$home/$name"
done
sums "$home" >"$dir/home.before"
printf 'cut short' >"$home/.gamesave.dat.packwarden-Ab12Cd"
"$bin" --headless --frames 5 --seed 1 --data-dir "$home" >"$dir/out" 2>&1
check "a start in a folder of dotfiles exits 0" test $? -eq 0
rm -f "$home/gamesave.dat" "$home/prefs.json" "$home/analytics.jsonl" "$home/packwarden.lock"
sums "$home" >"$dir/home.after"
check "every dotfile of the player's survives the start" cmp -s "$dir/home.before" "$dir/home.after"
check "the game's own cut-short temporary is gone" test ! -e "$home/.gamesave.dat.packwarden-Ab12Cd"

# A save with progress in it, made by the save tool.
printf '%s' '{"wave":9,"playerSave":{"items":[],"germons":[],"gold":4321,"mobs":[]}}' >"$dir/save.json"
fresh() {  # fresh FOLDER: the folder holding the save only
  rm -rf "$1"
  mkdir -p "$1"
  "$tool" write "$dir/save.json" "$1/gamesave.dat" || exit 1
}

# Two copies on one folder: the second says so in one line and exits 1, touching nothing; the
# first plays on and saves as it quits.
data="$dir/data"
fresh "$data"
# The first plays paced at 60 frames a second (a window on the dummy driver), so no save of its
# own in play (one a minute) falls in the moment the second is watched.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --frames 1000000000 --seed 1 \
  --data-dir "$data" --record "$dir/first.jsonl" >"$dir/first.out" 2>&1 &
first=$!
for _ in $(seq 600); do [ -e "$dir/first.jsonl" ] && break; sleep 0.1; done
sleep 0.5
# As if the first were flushing a save at this moment.
printf 'on its way' >"$data/.gamesave.dat.packwarden-Zz99Yy"
sums "$data" >"$dir/data.before"
"$bin" --headless --frames 30 --seed 2 --data-dir "$data" --report "$dir/second.json" \
  >"$dir/second.out" 2>&1
check "a second copy on the folder exits 1" test $? -eq 1
check "... saying in one line that the folder is in use" \
  test "$(grep -c 'is in use by another copy of the game' "$dir/second.out")" -eq 1
check "... and nothing else" test "$(wc -l <"$dir/second.out")" -eq 1
sums "$data" >"$dir/data.after"
check "... having touched no file of the folder" cmp -s "$dir/data.before" "$dir/data.after"
check "... nor written a report" test ! -e "$dir/second.json"
rm -f "$data/.gamesave.dat.packwarden-Zz99Yy"
kill -TERM "$first"
wait "$first"
code=$?
first=
check "the first copy quits with exit 0" test $code -eq 0
check "the first copy's save is whole and keeps the progress" sh -c \
  "'$tool' dump '$data/gamesave.dat' | grep -q '\"wave\":9'"
"$bin" --headless --frames 5 --data-dir "$data" >"$dir/out" 2>&1
check "once the first has quit, the folder can be used again" test $? -eq 0

# No output may name a file of the data folder, however the path gets there: exit 2 before the
# run, and the save stays byte for byte.
fresh "$data"
mkdir -p "$dir/elsewhere"
ln -s "$data" "$dir/data-link"
ln "$data/gamesave.dat" "$dir/elsewhere/hard-link.json"
cp "$data/gamesave.dat" "$dir/save.before"
while IFS='|' read -r args; do
  # shellcheck disable=SC2086
  (cd "$dir/elsewhere" && timeout 60 "$bin" --headless --frames 30 --data-dir "$data" $args \
    >"$dir/out" 2>&1)
  code=$?
  check "'$args' exits 2" test $code -eq 2
  check "'$args' says the path is in the data folder" grep -q "it is in the data folder" "$dir/out"
  check "'$args' leaves the save as it was" cmp -s "$data/gamesave.dat" "$dir/save.before"
done <<EOF_CASES
--report $data/gamesave.dat
--report ../data/gamesave.dat
--report $dir/elsewhere/../data/./gamesave.dat
--report $dir/data-link/gamesave.dat
--report hard-link.json
--record $data/gamesave.dat
--record ../data-link/prefs.json
--report $data/anything-else.json
EOF_CASES
(cd "$dir/elsewhere" && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software timeout 60 "$bin" \
  --frames 30 --data-dir "$data" --screenshot "10:../data/gamesave.dat" >"$dir/out" 2>&1)
check "a screenshot over the save exits 2" test $? -eq 2
check "... and leaves the save as it was" cmp -s "$data/gamesave.dat" "$dir/save.before"

# A save that is a link to a file elsewhere: the file and its mode stay as they were, and the run
# says why it does not save.
links="$dir/links"
mkdir -p "$links"
printf 'not a save' >"$dir/target.txt"
chmod 0444 "$dir/target.txt"
ln -s "$dir/target.txt" "$links/gamesave.dat"
printf 'theirs\n' >"$dir/outside.jsonl"
ln -s "$dir/outside.jsonl" "$links/analytics.jsonl"
"$bin" --headless --frames 600 --autoplay --seed 1 --data-dir "$links" --report "$dir/links.json" \
  >"$dir/out" 2>&1
check "a run with a linked save exits 1 (it cannot save)" test $? -eq 1
check "... saying so in a line naming the link" grep -q "gamesave.dat.*symbolic link" "$dir/out"
check "the link stays a link" test -L "$links/gamesave.dat"
check "the linked file keeps its bytes" test "$(cat "$dir/target.txt")" = "not a save"
check "the linked file keeps its mode" test "$(stat -c %a "$dir/target.txt")" = 444
check "no analytics line went through the link" test "$(cat "$dir/outside.jsonl")" = theirs
check "the report counts the analytics lines not written" grep -q '"analytics_errors": [1-9]' "$dir/links.json"
check "the report counts the recording's write errors" grep -q '"record_errors": 0' "$dir/links.json"
exit $fail
