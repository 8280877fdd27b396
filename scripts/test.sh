#!/usr/bin/env bash
# Runs the whole test suite: installs missing packages, builds what changed, then runs every test,
# once in the normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the web build's browser test in three browser engines where Emscripten and Chromium are
# installed already.
# PACKWARDEN_SKIP_SANITIZE=1 skips the sanitizer pass for a quicker local loop.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
"$ROOT/scripts/bootstrap.sh"
jobs=$(nproc)

# The game's folders include downwards only (docs/ARCHITECTURE.md), before anything is built.
"$ROOT/scripts/check_layers.sh" "$ROOT"

configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

# The web build in Chromium, Firefox and WebKit, only where its toolchain and Chromium are there
# already: installing those is scripts/web.sh's business, too slow for every run of the suite
# (web.sh adds the other two engines where they are missing). It runs beside the sanitizer
# pass (its libraries spend most of their build configuring, one check at a time); its output
# comes at the end.
web_pid=
if command -v emcc >/dev/null && command -v chromium >/dev/null; then
  web_log=$(mktemp)
  PACKWARDEN_JOBS=${PACKWARDEN_JOBS:-$jobs} "$ROOT/scripts/web.sh" --test >"$web_log" 2>&1 &
  web_pid=$!
  trap 'kill "$web_pid" 2>/dev/null || true; rm -f "$web_log"' EXIT
else
  echo "test.sh: SKIPPED the web build's browser test: emcc and chromium are not both installed" \
    "(scripts/web.sh --test installs them)" >&2
fi

if [ "${PACKWARDEN_SKIP_SANITIZE:-0}" != 1 ]; then
  configure "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPACKWARDEN_SANITIZE=ON -DPACKWARDEN_BENCH=OFF
  cmake --build "$ROOT/build-asan"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$jobs"
fi

# Each fuzzer briefly, side by side, when clang with libFuzzer is here (scripts/fuzz.sh for long
# runs). PACKWARDEN_FUZZ_SECONDS=0 skips them.
fuzz_seconds=${PACKWARDEN_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  if command -v clang++ >/dev/null &&
    clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
    # At most $jobs at a time, each waited for by its own pid: the web build runs in the
    # background too, and a wait for any child would take it for a fuzzer.
    failed=0
    pids=()
    for target in save tiled_map definition controller replay remote_config prefs art_source wav png \
      sprite_sheet query; do
      if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
      fi
      "$ROOT/scripts/fuzz.sh" "$target" "$fuzz_seconds" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ $failed -eq 0 ] || { echo "test.sh: a fuzzer found a failing input (see above)" >&2; exit 1; }
  else
    echo "test.sh: clang with libFuzzer is not installed; the fuzzers are skipped" >&2
  fi
  rm -rf "$probe"
fi

if [ -n "$web_pid" ]; then
  web_status=0
  wait "$web_pid" || web_status=$?
  trap - EXIT
  grep -v '^\[[0-9]*/[0-9]*\]' "$web_log" || true
  rm -f "$web_log"
  [ $web_status -eq 0 ] || { echo "test.sh: the web build or its browser test failed" >&2; exit 1; }
fi
