# Shared by play.sh and test.sh: configure a build folder once, then let ninja rebuild what changed.
configure() {  # configure DIR [cmake args...]
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
}

# apt-get source needs a deb-src entry (the build unpacks Box2D's Debian source, the web build
# every library's); adds one beside the Debian entries when there is none.
ensure_sources() {
  if apt-get source --print-uris -qq box2d >/dev/null 2>&1; then return; fi
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  local list=/etc/apt/sources.list.d/packwarden-deb-src.sources
  echo "adding Debian's source entries ($list)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${sudo[@]}" tee "$list" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/packwarden-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -q
}
