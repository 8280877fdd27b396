#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; with arguments,
# those packages instead (scripts/web.sh asks for its toolchain so).
# apt-get update runs only when a package has no install candidate, and the install is retried once
# after an update, so a second run on a ready machine costs nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  dpkg-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libfontconfig-dev
  libpugixml-dev zlib1g-dev libzstd-dev
  fonts-dejavu-core xvfb xauth strace util-linux
)
[ $# -gt 0 ] && packages=("$@")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
# The build unpacks Box2D's Debian source (cmake/box2d.cmake).
[ $# -eq 0 ] && ensure_sources

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "bootstrap: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
echo "bootstrap: installing ${missing[*]}"
needs_update=0
for p in "${missing[@]}"; do
  cand=$(apt-cache policy "$p" 2>/dev/null | awk '/Candidate:/ {print $2}')
  if [ -z "$cand" ] || [ "$cand" = "(none)" ]; then needs_update=1; fi
done
[ $needs_update -eq 1 ] && "${sudo[@]}" apt-get update -q
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
