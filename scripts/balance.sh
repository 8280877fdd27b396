#!/usr/bin/env bash
# The balance report: the scripted player plays many seeds at once, headless, each with a data
# folder of its own, and a page of charts shows how the game goes over time.
#   scripts/balance.sh [--seeds N] [--minutes M] [--ads fill|fail] [--jobs J]
# Seeds 1..N (default 20) play M minutes of game time (default 30) with --autoplay and a report
# line every game minute, J at a time (default: every core). The page is build/balance/index.html
# with its PNG charts (matplotlib, installed as the other tools are); it opens from the file
# system. The game's own economy (packwarden --economy) gives the "by the formulas" figures.
# Prints the summary (median portal level at the end, the longest idle stretch, stalled runs,
# wall time) as one JSON line, also written to build/balance/summary.json.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
seeds=20
minutes=30
ads=fill
jobs=$(nproc)
usage() { sed -n '4p' "$0" | sed 's/^#  *//'; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --seeds) seeds=${2:?}; shift 2 ;;
    --minutes) minutes=${2:?}; shift 2 ;;
    --ads) ads=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    -h | --help) usage ;;
    *) echo "balance.sh: unknown argument '$1'" >&2; usage ;;
  esac
done
for n in "$seeds" "$minutes" "$jobs"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "balance.sh: expected a whole number >= 1, got '$n'" >&2; exit 2; }
done
case $ads in fill | fail) ;; *) echo "balance.sh: --ads is fill or fail, got '$ads'" >&2; exit 2 ;; esac

"$ROOT/scripts/bootstrap.sh" python3-matplotlib >/dev/null
configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" --target packwarden -j "${PACKWARDEN_JOBS:-6}" >/dev/null
bin=$ROOT/build/app/packwarden
out=$ROOT/build/balance
runs=$out/runs
rm -rf "$out"
mkdir -p "$runs"

frames=$((minutes * 3600))
play() {  # play SEED: one run; its exit code goes beside its log
  local s=$1 status=0
  "$bin" --headless --autoplay --seed "$s" --frames "$frames" --ads "$ads" --report-every 3600 \
    --data-dir "$runs/$s" --report "$runs/$s.json" >"$runs/$s.out" 2>&1 || status=$?
  echo "$status" >"$runs/$s.status"
}
export -f play
export bin frames ads runs
start=$(date +%s%N)
seq 1 "$seeds" | xargs -P "$jobs" -I{} bash -c 'play {}'
wall=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.1f", ns / 1e9 }')

# The economy of every level the runs reached, and a few beyond.
top=$(cat "$runs"/*.json 2>/dev/null | sed -n 's/.*"max_portal_level": \([0-9]*\).*/\1/p' | sort -n | tail -1)
"$bin" --economy --levels "1-$(( ${top:-1} + 5 ))" --format json >"$out/economy.json" 2>/dev/null
/usr/bin/python3 "$ROOT/tools/balance/report.py" --runs "$runs" --economy "$out/economy.json" \
  --out "$out" --seeds "$seeds" --minutes "$minutes" --ads "$ads" --wall "$wall"
echo "balance: file://$out/index.html"
