#!/usr/bin/env bash
# The folder libraries link downwards only: no library calls a function (or
# uses an object) that only a library above it, or beside it, defines. The
# include check (layering_test.sh) looks at the sources; this one at what
# the compiler made of them, in the static libraries of a build, so that a
# call upwards fails here even where the program itself would link (every
# folder's library is in it). The test doubles' library counts as above
# every folder library: no product code may use a double. And a command
# that only reads files (vzdump, and vzgedcom where it is built) holds
# nothing of a library above the files: no form engine, no screen part;
# vzindex holds index creation but no form engine nor panel.
# Usage: link_layering_test.sh <build dir>
set -u
build=${1:?usage: link_layering_test.sh <build dir>}
. "$(dirname "$0")/checks.sh"

# Each library with its rank, as in CMakeLists.txt.
libs=(platform:0 base:1 files:2 forms:3 panel:4 indexgen:5 listing:5 frame:6 tools:7 platform_doubles:8)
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

# The commands that read files only, and the libraries they must not hold:
# a symbol that one of these libraries defines (weak ones aside: the inline
# functions and templates that any object may carry) found in a command
# means the command links that library.
file_commands=(vzdump vzgedcom)
screen_libs=(forms panel indexgen listing frame platform_doubles)
strong() { nm --defined-only "$build/libzz_$1.a" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }'; }
for l in "${screen_libs[@]}"; do strong "$l"; done | sort -u >"$work/screen"
if [ ! -s "$work/screen" ]; then not_ok "the libraries above the files define symbols"; fi
# held <command> <symbols>: the symbols of the file <symbols> that the
# command defines.
held() { nm --defined-only "$build/$1" | awk 'NF == 3 { print $3 }' | sort -u | comm -12 - "$2"; }
# holds_none <command> <symbols> <whose>: the command defines none of them.
holds_none() {
  local found
  found=$(held "$1" "$2")
  if [ -n "$found" ]; then
    not_ok "$1 holds what $3 defines:"
    printf '%s\n' "$found" | c++filt | sed 's/^/    /' | head -20
  else
    ok "$1 links no form engine"
  fi
}
for cmd in "${file_commands[@]}"; do
  if [ ! -f "$build/$cmd" ]; then
    # vzgedcom is checked once it is built.
    if [ "$cmd" = vzdump ]; then not_ok "command $build/$cmd is there"; fi
    continue
  fi
  holds_none "$cmd" "$work/screen" "only a library above the files"
done
# vzindex runs index creation with a dialog of its own: it holds index
# creation but nothing of the form engine, the status panel or the listing.
for l in forms panel listing frame platform_doubles; do strong "$l"; done | sort -u >"$work/form"
if [ -f "$build/vzindex" ]; then
  holds_none vzindex "$work/form" "the form or the panel"
else
  not_ok "command $build/vzindex is there"
fi
# ... and the check sees a link where there is one: vzlist holds the form
# engine.
if [ -f "$build/vzlist" ]; then
  check "the command check finds the form engine in vzlist" test -n "$(held vzlist "$work/screen")"
fi
finish "link layering"
