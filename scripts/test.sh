#!/usr/bin/env bash
# Runs the whole test suite: installs missing packages, builds what changed, then runs every test,
# once in the normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# PACKWARDEN_SKIP_SANITIZE=1 skips the sanitizer pass for a quicker local loop.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
"$ROOT/scripts/bootstrap.sh"
jobs=$(nproc)

configure "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$jobs"

if [ "${PACKWARDEN_SKIP_SANITIZE:-0}" != 1 ]; then
  configure "$ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPACKWARDEN_SANITIZE=ON -DPACKWARDEN_BENCH=OFF
  cmake --build "$ROOT/build-asan"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$jobs"
fi
