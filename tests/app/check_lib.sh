# Sourced by the shell tests of the game binary: a scratch folder removed on exit, and `check`,
# which prints each case as ok or FAIL and remembers a failure in `fail` for the closing
# `exit $fail`.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; fail=1; fi
}
