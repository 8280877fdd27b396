# Shared by play.sh and test.sh: configure a build folder once, then let ninja rebuild what changed.
configure() {  # configure DIR [cmake args...]
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
  fi
}
