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
# vzindex and vzlist, which make the index and list without a screen, link
# no form engine: no library of it is even on their link lines.
# Usage: link_layering_test.sh <build dir>
set -u
build=${1:?usage: link_layering_test.sh <build dir>}
. "$(dirname "$0")/checks.sh"

# Each library with its rank, as in CMakeLists.txt.
libs=(platform:0 base:1 files:2 pdf:2 collation:2 forms:3 listing:3 indexgen:3 family:3 sample:3
  dump:3 panel:4 gedcom:4 chart:4 search:4 cli:4 indexform:5 listform:5 site:5 frame:6 doubles:8)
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

# The programs that read files only, and the libraries they must not hold:
# a symbol that one of these libraries defines (weak ones aside: the inline
# functions and templates that any object may carry) found in a program
# means the program links that library. The commands that only read files
# (vzdump, vzgedcom, vzchart, vzfind, vzcheck, vzsite) hold nothing above the files and
# no double; the replays of the readers' fuzz targets (test programs, so
# the doubles are theirs) hold nothing above the files either.
file_commands=(vzdump vzgedcom vzchart vzfind vzcheck vzsite)
reader_fuzz=(name_file_fuzz_replay misc_file_fuzz_replay relative_file_fuzz_replay
  index_file_fuzz_replay file_dump_fuzz_replay)
above_files=(forms panel indexgen listing indexform listform frame)
strong() { nm --defined-only "$build/libzz_$1.a" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }'; }
for l in "${above_files[@]}"; do strong "$l"; done | sort -u >"$work/above"
(cat "$work/above" && strong doubles) | sort -u >"$work/above_or_doubles"
if [ ! -s "$work/above" ]; then not_ok "the libraries above the files define symbols"; fi
# held <program> <symbol list>: what of the list the program defines.
held() { nm --defined-only "$build/$1" | awk 'NF == 3 { print $3 }' | sort -u | comm -12 - "$2"; }
holds_none() { # holds_none <program> <symbol list> <what it must not hold>
  local found
  found=$(held "$1" "$2")
  if [ -n "$found" ]; then
    not_ok "$1 holds $3:"
    printf '%s\n' "$found" | c++filt | sed 's/^/    /' | head -20
  else
    ok "$1 holds no $3"
  fi
}
for cmd in "${file_commands[@]}"; do
  if [ -f "$build/$cmd" ]; then
    holds_none "$cmd" "$work/above_or_doubles" "library above the files, nor a double"
  elif [ "$cmd" = vzdump ]; then
    not_ok "command $build/$cmd is there"
  fi
done
for target in "${reader_fuzz[@]}"; do
  # The replays are built with the tests; a fuzz build has none.
  [ -f "$build/$target" ] && holds_none "$target" "$work/above" "library above the files"
done
# vzindex runs index creation with a dialog of its own: it holds index
# creation but nothing of the form engine, the status panel, the F3 dialog
# or the listing.
for l in forms panel listing indexform listform frame doubles; do strong "$l"; done | sort -u >"$work/form"
if [ -f "$build/vzindex" ]; then
  holds_none vzindex "$work/form" "form engine, panel or listing"
else
  not_ok "command $build/vzindex is there"
fi
# vzlist judges the files and lists them without a screen: nothing of the
# form engine, the status panel or the frame.
for l in forms panel indexform listform frame doubles; do strong "$l"; done | sort -u >"$work/screen"
if [ -f "$build/vzlist" ]; then
  holds_none vzlist "$work/screen" "form engine, panel or frame"
else
  not_ok "command $build/vzlist is there"
fi
# The program holds nothing of the companions' own folders (the export, the
# charts, the finder and checks, the website, the dump, the sample family).
for l in gedcom chart search site dump sample; do strong "$l"; done | sort -u >"$work/companions"
if [ -f "$build/zizuvive" ]; then
  holds_none zizuvive "$work/companions" "library of the companion commands"
fi
# ... and the check sees a link where there is one: the program holds the
# form engine.
check "the check finds the form engine in zizuvive" test -n "$(held zizuvive "$work/screen")"

# Nor do the libraries of the form engine come onto the link lines of
# vzindex and vzlist: their engines link the files alone. The folder
# libraries a program is linked with, as the build names them (Makefiles:
# the target's link.txt; Ninja: its block in build.ninja).
linked() {
  local txt="$build/CMakeFiles/$1.dir/link.txt"
  if [ -f "$txt" ]; then
    cat "$txt"
  elif [ -f "$build/build.ninja" ]; then
    awk -v t="build $1:" 'index($0, t) == 1 { on = 1 } on && /^$/ { exit } on' "$build/build.ninja"
  fi | grep -o 'libzz_[a-z]*\.a' | sed 's/^libzz_//; s/\.a$//' | sort -u
}
form_libs=(forms panel indexform listform frame doubles)
links_none() { # links_none <program>
  local libs found
  libs=$(linked "$1")
  if [ -z "$libs" ]; then
    not_ok "the link line of $1 is found in $build"
    return
  fi
  found=$(printf '%s\n' "$libs" | grep -Fx "${form_libs[@]/#/-e}")
  if [ -n "$found" ]; then
    not_ok "$1 links the form engine's libraries: $(echo $found)"
  else
    ok "$1 links no form engine ($(echo $libs))"
  fi
}
links_none vzindex
links_none vzlist
# ... and this check, too, sees a link where there is one.
check "the check finds the form engine on zizuvive's link line" \
  test -n "$(linked zizuvive | grep -Fx "${form_libs[@]/#/-e}")"
finish "link layering"
