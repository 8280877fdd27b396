#!/usr/bin/env bash
# The game plays the same in the browser as on the desktop only if every transcendental function
# it calls is its own (engine/core/portable_math.h) rather than the C library's, whose last bits
# differ between the two: the executable imports none of them, and Box2D is built into it with
# its rotations routed to the game's functions, not loaded as a shared library of the system's.
set -u
bin=$1
fail=0
imports=$(nm -D --undefined-only "$bin" | awk '{ print $NF }' | sed 's/@.*//')
libm=$(grep -xE '(sin|cos|tan|sincos|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|exp10|expm1|log|log2|log10|log1p|pow|cbrt|hypot|erf|erfc|lgamma|tgamma)[fl]?' \
  <<<"$imports" | sort -u | tr '\n' ' ')
if [ -n "$libm" ]; then
  echo "FAIL: the executable calls the C library's $libm"
  fail=1
fi
if readelf -d "$bin" | grep NEEDED | grep -qi box2d; then
  echo "FAIL: the executable loads a shared Box2D: $(readelf -d "$bin" | grep -i box2d)"
  fail=1
fi
[ $fail -eq 0 ] && echo "ok: no transcendental function of the C library, Box2D built in"
exit $fail
