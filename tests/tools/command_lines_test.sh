#!/usr/bin/env bash
# The content tools' documented exit codes for wrong command lines and --help.
# usage: command_lines_test.sh SFXGEN ARTGEN
set -u
sfxgen=$1
artgen=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail=0
while IFS='|' read -r tool args code says; do
  bin=$sfxgen
  [ "$tool" = artgen ] && bin=$artgen
  # shellcheck disable=SC2086
  "$bin" $args >"$dir/out" 2>&1
  got=$?
  if [ "$got" -ne "$code" ]; then echo "FAIL: $tool $args exited $got, expected $code"; fail=1; fi
  if ! grep -qF -- "$says" "$dir/out"; then echo "FAIL: $tool $args does not say '$says'"; fail=1; fi
done <<'CASES'
sfxgen||2|usage: packwarden-sfxgen OUT_DIR
sfxgen|a b|2|usage: packwarden-sfxgen OUT_DIR
sfxgen|--frob|2|unknown option --frob
sfxgen|--help|0|usage: packwarden-sfxgen OUT_DIR
artgen|--frob|2|--frob
artgen|--preview-scale 99|2|--preview-scale
artgen|--help|0|--preview
CASES
[ -e "$dir/--frob" ] && { echo "FAIL: an option became a folder"; fail=1; }
[ $fail -eq 0 ] && echo "ok: the tools' command lines"
exit $fail
