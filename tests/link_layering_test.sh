#!/usr/bin/env bash
# The folder libraries link downwards only: no library calls a function (or
# uses an object) that only a library above it, or beside it, defines. The
# include check (layering_test.sh) looks at the sources; this one at what
# the compiler made of them, in the static libraries of a build, so that a
# call upwards fails here even where the program itself would link (every
# folder's library is in it). The test doubles' library counts as above
# every folder library: no product code may use a double.
# Usage: link_layering_test.sh <build dir>
set -u
build=${1:?usage: link_layering_test.sh <build dir>}
. "$(dirname "$0")/checks.sh"

# Each library with its rank, as in CMakeLists.txt.
libs=(platform:0 base:1 forms:2 files:3 indexgen:4 listing:4 frame:5 tools:6 platform_doubles:7)
for entry in "${libs[@]}"; do
  lib=${entry%%:*}
  if [ ! -f "$build/libzz_$lib.a" ]; then
    not_ok "library $build/libzz_$lib.a is there"
    finish "link layering"
  fi
done

defined() { nm -g --defined-only "$build/libzz_$1.a" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u; }
undefined() { nm -g -u "$build/libzz_$1.a" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${libs[@]}"; do defined "${entry%%:*}" >"$work/${entry%%:*}.def"; done

for entry in "${libs[@]}"; do
  lib=${entry%%:*}
  rank=${entry##*:}
  : >"$work/below" && : >"$work/other"
  for e in "${libs[@]}"; do
    l=${e%%:*}
    r=${e##*:}
    if [ "$l" = "$lib" ] || [ "$r" -lt "$rank" ]; then
      cat "$work/$l.def" >>"$work/below"
    else
      cat "$work/$l.def" >>"$work/other"
    fi
  done
  sort -u -o "$work/below" "$work/below"
  sort -u -o "$work/other" "$work/other"
  # Wanted by this library, not defined at or below it, defined above.
  upward=$(undefined "$lib" | comm -23 - "$work/below" | comm -12 - "$work/other")
  if [ -n "$upward" ]; then
    not_ok "zz_$lib uses what only a library above or beside it defines:"
    printf '%s\n' "$upward" | c++filt | sed 's/^/    /' | head -20
  else
    ok "zz_$lib links downwards only"
  fi
done
finish "link layering"
