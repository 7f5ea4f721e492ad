#!/usr/bin/env bash
# The crash states of every writer: each output written over a previous one
# by a run that is killed (SIGKILL, which nothing catches) or that meets a
# failing disk at one of its system calls, sent by strace on the Nth call of
# one kind. For each writer of the table below:
#   1. a clean run under strace counts its calls of each kind;
#   2. for each kind and a spread of N up to that count, a run killed at the
#      Nth call leaves under the output's name the previous file or the new
#      one whole; when it leaves anything beside it, one clean run afterwards
#      writes the new file and leaves nothing else;
#   3. for ENOSPC, EIO and EXDEV at the opens, the reads and the writes the
#      same way, and at the opens of each file the run reads from the system
#      (the fonts of a PDF), the run either writes the new file whole with
#      exit status 0, or exits non-zero with a message and the previous file
#      whole (or, with the writer's status for it, an output written with a
#      warning); never a crash, an output that is neither, or a success with
#      another output than a clean run's (a PDF in a fallback font). A PDF
#      whose fonts cannot be had, or are not there at all, fails with a
#      message naming the font.
# It prints per writer the calls recorded, the crash states tried and the
# bad states found, and a line for each bad state.
# Usage: crash_states_test.sh <build dir> [WRITER...]   (KEEP_WORK=1 keeps the files)
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
# A sanitizer build's runtime makes system calls of its own, which the
# counts would take for the writer's and the injected errors would break:
# the states are explored on the plain build.
if ldd "$build/vzindex" 2>/dev/null | grep -q 'libasan'; then
  echo "SKIP - crash states: a sanitizer build (its runtime's own system calls would be counted)"
  exit 77
fi
shift
only=" $* "
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK-}" ] && echo "work: $work" || rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

if ! command -v strace >/dev/null; then
  echo "FAIL - strace is needed (scripts/setup-packages test)"
  exit 1
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP - strace cannot trace on this machine (ptrace is not permitted)"
  exit 77
fi

unset VORUZAZ_COMMON
export SOURCE_DATE_EPOCH=1700000000 # the PDFs of two runs are the same bytes

# The writers: a name, the output (in the run's folder, which is the
# current folder and drive C:), the command that writes it there, the lines
# (a sed address) in which two clean runs may differ, such as the time of the
# export, or of binary files "bytes FIRST-LAST" (counted from 1) such as
# the file stamp of an import, the family: the sample, or "large" where only
# the large one takes the writer through its every step (the sort's work
# file), or "gedcom" (the sample with its GEDCOM file), and the exit
# status of an output written with a warning (a file that could not be read
# is left out of it, as the writer's manual page says). Adding a writer is
# adding a row. The output is a file; or "DIR/MARKER", a folder written
# whole, whose previous one is a folder holding the marker file its writer
# knows its own by (compared as a whole tree); or several files in the
# order the writer renames them into place, of which a run cut short
# leaves the first ones new and the others old, each whole.
writers=(
  "INDEX|INDEX.DAT|vzindex --quiet --keys surname,given --no-substitute|||"
  "INDEX-sorted-on-disk|INDEX.DAT|env ZIZUVIVE_SORT_MEMORY=200000 vzindex --quiet --no-substitute||large|"
  "listing|LIST.TXT|vzlist -o LIST.TXT|||"
  "CSV|LIST.CSV|vzlist --csv -o LIST.CSV|||"
  "listing-PDF|LIST.PDF|vzlist --pdf -o LIST.PDF|||"
  "GEDCOM|FAMILY.GED|vzgedcom -o FAMILY.GED|/^1 DATE /,/^2 TIME /||4"
  "SVG|TREE.SVG|vzchart --tree 1 -o TREE.SVG|||4"
  "PDF|TREE.PDF|vzchart --tree 1 -o TREE.PDF|||4"
  "PNG|TREE.PNG|vzchart --tree 1 -o TREE.PNG|||4"
  "JSON|TREE.JSON|vzchart --tree 1 -o TREE.JSON|||4"
  "register|TREE.TXT|vzchart --tree 1 -o TREE.TXT|||4"
  "carrier|COMMON.BLK|vzcommon write $work/settings.txt COMMON.BLK|||"
  "website|SITE/.vzsite|vzsite --quiet --force -o SITE|||4"
  "import|NAME.DAT MISC.DAT RELATIVE.DAT|vzgedcom --import FAMILY.GED --force|bytes 3-11|gedcom|"
)

# The calls a kill is sent on: every one that makes, writes, flushes, names
# or removes a file, and the opens and closes around them.
kill_calls="openat write pwrite64 fsync fdatasync syncfs ftruncate fallocate fchmod flock mkdir
  rename renameat renameat2 unlink unlinkat rmdir close"
# The calls a failure is sent on, and the failures.
fail_calls="openat read pread64 write pwrite64 fsync fdatasync syncfs fallocate mkdir rename renameat
  renameat2"
failures_sent="ENOSPC EIO EXDEV"
# Those of them that only the output's writing makes.
write_calls="pwrite64 fsync fdatasync syncfs fallocate rename renameat renameat2"
# How many N of each kind are tried: all of them up to this many, otherwise
# this many spread from the first to the last.
kill_spread=10
fail_spread=4

# The families, and an INDEX file for the listings.
for family in small large; do
  mkdir -p "$work/$family"
  "$build/vzsample" $([ "$family" = large ] && echo --large) "$work/$family" >/dev/null ||
    not_ok "vzsample writes the $family family"
  (cd "$work/$family" && VORUZAZ_DRIVE_C=$work/$family "$build/vzindex" --quiet) ||
    not_ok "vzindex writes the INDEX file of the listings"
done
# The import's GEDCOM file, beside the files it replaces.
cp -r "$work/small" "$work/gedcom"
(cd "$work/gedcom" && VORUZAZ_DRIVE_C=$work/gedcom "$build/vzgedcom" -o FAMILY.GED) ||
  not_ok "vzgedcom writes the GEDCOM file of the import"
# A font configuration that finds no font.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
  "$work/font-cache" >"$work/no-fonts.conf"
"$build/vzcommon" defaults | sed 's/^beep .*/beep 440 3/' >"$work/settings.txt"

# spread <count> <k>: the N tried of a kind the run calls <count> times.
spread() {
  local c=$1 k=$2 i
  if [ "$c" -le "$k" ]; then
    seq 1 "$c"
  else
    for i in $(seq 0 $((k - 1))); do echo $((1 + i * (c - 1) / (k - 1))); done | sort -nu
  fi
}

# same <a> <b>: the same file, or folders holding the same files.
same() {
  if [ -d "$1" ] && [ ! -L "$1" ]; then
    [ -d "$2" ] && diff -r -q --no-dereference "$1" "$2" >/dev/null 2>&1
  else
    [ -f "$1" ] && cmp -s "$1" "$2"
  fi
}

# in_run <dir> <command...>: the command in the run's folder.
in_run() {
  local dir=$1
  shift
  (cd "$dir" && VORUZAZ_DRIVE_C=$dir "$@")
}

explore() {
  local name=$1 out=$2 command=$3 varies=$4 template=$work/${5:-small} warned=${6:-none}
  local run=$work/$name
  local -a argv
  read -r -a argv <<<"$command"
  local i
  for i in "${!argv[@]}"; do
    case ${argv[$i]} in vz*)
      argv[i]=$build/${argv[$i]}
      break
      ;;
    esac
  done
  local tried=0 bad=0 calls="" total=0
  # The output's parts: the files, or the folder and its marker.
  local -a outs
  local marker=""
  read -r -a outs <<<"$out"
  case $out in */*)
    marker=${out#*/}
    outs=("${out%%/*}")
    ;;
  esac
  out=${outs[0]}

  # previous <path> <name>: the previous output, which is no output of the
  # writer: a file, or a folder of its writer's with a page.
  previous() {
    rm -rf "$1"
    if [ -n "$marker" ]; then
      mkdir -p "$1/p"
      printf 'the previous %s of the user\n' "$2" >"$1/$marker"
      printf 'the previous %s of the user\n' "$2" >"$1/index.html"
      printf 'the previous page of the user\n' >"$1/p/1.html"
    else
      printf 'the previous %s of the user\n' "$2" >"$1"
    fi
  }
  # A folder with the family and the previous output.
  fresh() {
    rm -rf "$run"
    cp -r "$template" "$run"
    local o
    for o in "${outs[@]}"; do previous "$run/$o" "$o"; done
  }
  fresh
  local o
  for o in "${outs[@]}"; do previous "$work/$name.old.$o" "$o"; done
  local names
  names=$(ls -A "$run")

  # The new output, from a clean run under strace that counts its calls.
  local -a all
  read -r -a all <<<"$(echo $kill_calls $fail_calls)"
  local traced
  traced=$(printf '%s\n' "${all[@]}" | sort -u | paste -sd,)
  if ! in_run "$run" strace -f -qq -o "$work/$name.trace" -e trace="$traced" "${argv[@]}" \
    >/dev/null 2>"$work/$name.err"; then
    not_ok "$name: a clean run writes $out ($(head -c 300 "$work/$name.err"))"
    return
  fi
  for o in "${outs[@]}"; do
    cp -r "$run/$o" "$work/$name.new.$o"
    same "$work/$name.new.$o" "$work/$name.old.$o" && not_ok "$name: the new $o is another output"
  done
  # count <call>: how many times the clean run made it.
  count() { sed -E 's/^[0-9]+ +//' "$work/$name.trace" | grep -c "^$1("; }

  bad_state() {
    not_ok "$name: $1"
    bad=$((bad + 1))
  }
  # is_new_part <name>: that part is the new one whole (but for the lines
  # that vary); is_old_part <name>: the previous one whole.
  is_new_part() {
    if [ -z "$varies" ]; then
      same "$run/$1" "$work/$name.new.$1"
    elif [[ $varies == bytes\ * ]]; then
      local range=${varies#bytes }
      [ -f "$run/$1" ] && [ "$(stat -c %s "$run/$1")" = "$(stat -c %s "$work/$name.new.$1")" ] &&
        cmp -l "$run/$1" "$work/$name.new.$1" |
        awk -v lo="${range%-*}" -v hi="${range#*-}" '$1 < lo || $1 > hi { bad = 1 } END { exit bad }'
    else
      [ -f "$run/$1" ] && cmp -s <(sed "${varies}d" "$run/$1") <(sed "${varies}d" "$work/$name.new.$1")
    fi
  }
  is_old_part() { same "$run/$1" "$work/$name.old.$1"; }
  # is_new: the whole output is the new one; is_old: the previous one.
  is_new() {
    local o
    for o in "${outs[@]}"; do is_new_part "$o" || return 1; done
  }
  is_old() {
    local o
    for o in "${outs[@]}"; do is_old_part "$o" || return 1; done
  }
  # holds <what>: the output is the previous one or the new one whole; of
  # several files, the first ones new and the others old.
  holds() {
    local o old=0
    for o in "${outs[@]}"; do
      if [ "$old" = 0 ] && is_new_part "$o"; then
        continue
      elif is_old_part "$o"; then
        old=1
      else
        bad_state "$1: $o is neither the previous one nor the new one$([ "$old" = 1 ] &&
          echo ", or new after an old one")"
        return 1
      fi
    done
  }
  # tidy <what>: nothing beside the output; otherwise one clean run writes
  # the new one and removes what was left.
  tidy() {
    [ "$(ls -A "$run")" = "$names" ] && return 0
    local left
    left=$(ls -A "$run" | grep -vxF "$names" | tr '\n' ' ')
    in_run "$run" "${argv[@]}" >/dev/null 2>&1
    is_new || bad_state "$1: the next clean run does not write the new $out"
    [ "$(ls -A "$run")" = "$names" ] ||
      bad_state "$1: the next clean run leaves $(ls -A "$run" | grep -vxF "$names" | tr '\n' ' ')(left: $left)"
  }

  # --- killed at the Nth call ------------------------------------------------------------
  local call c n
  for call in $kill_calls; do
    c=$(count "$call")
    [ "$c" -gt 0 ] || continue
    calls+="$call $c, "
    total=$((total + c))
    for n in $(spread "$c" "$kill_spread"); do
      fresh
      in_run "$run" strace -f -qq -o /dev/null -e trace="$call" \
        -e inject="$call":signal=KILL:when="$n" "${argv[@]}" >/dev/null 2>&1
      tried=$((tried + 1))
      holds "killed at $call #$n" && tidy "killed at $call #$n"
    done
  done

  # failed <what> <status> <error file>: the run's outcome after a failure.
  failed() {
    local what=$1 status=$2 err=$3
    if [ "$status" -ge 128 ]; then
      bad_state "$what: ended by signal $((status - 128))"
    elif [ "$status" = 0 ]; then
      is_new || bad_state "$what: exit status 0 without the new $out ($(head -c 200 "$err"))"
    elif [ ! -s "$err" ]; then
      bad_state "$what: exit status $status without a message"
    elif [ "$status" = "$warned" ] && [ -e "$run/$out" ] && ! is_old; then
      : # written with a warning: a whole file, since only a whole one is put in place
    else
      holds "$what" || return
    fi
    tidy "$what"
  }

  # --- a failure at the Nth call ---------------------------------------------------------
  local errno status
  for call in $fail_calls; do
    c=$(count "$call")
    [ "$c" -gt 0 ] || continue
    for n in $(spread "$c" "$fail_spread"); do
      for errno in $failures_sent; do
        fresh
        in_run "$run" strace -f -qq -o /dev/null -e trace="$call" \
          -e inject="$call":error="$errno":when="$n" "${argv[@]}" >/dev/null 2>"$work/err"
        status=$?
        tried=$((tried + 1))
        failed "$errno at $call #$n" "$status" "$work/err"
        # A failure of the output's own writing names the output.
        case " $write_calls " in *" $call "*)
          [ "$status" = 0 ] || grep -qF -e "$(printf '%s\n' "${outs[@]}")" "$work/err" ||
            bad_state "$errno at $call #$n: the message does not name ${outs[*]} ($(head -c 200 "$work/err"))"
          ;;
        esac
      done
    done
  done

  # --- a failure at the open of a file the run reads from the system ---------------------
  local path
  while read -r path; do
    for errno in $failures_sent; do
      fresh
      in_run "$run" strace -f -qq -o /dev/null -P "$path" -e trace=openat \
        -e inject=openat:error="$errno" "${argv[@]}" >/dev/null 2>"$work/err"
      status=$?
      tried=$((tried + 1))
      failed "$errno at the open of $path" "$status" "$work/err"
      [ "$status" = 0 ] || grep -q "font DejaVu" "$work/err" ||
        bad_state "$errno at the open of $path: the message names no font ($(head -c 200 "$work/err"))"
    done
  done < <(sed -nE 's/.*openat\([^"]*"(\/usr\/share\/fonts\/[^"]*\.(ttf|otf|pfb))".* = [0-9]+$/\1/p' \
    "$work/$name.trace" | sort -u)
  # ... and none of the fonts there at all.
  if grep -q '/usr/share/fonts/.*\.ttf"' "$work/$name.trace"; then
    fresh
    FONTCONFIG_FILE=$work/no-fonts.conf in_run "$run" "${argv[@]}" >/dev/null 2>"$work/err"
    status=$?
    tried=$((tried + 1))
    if [ "$status" = 0 ] || ! grep -q "font DejaVu" "$work/err"; then
      bad_state "no fonts: exit status $status without a message naming the font"
    else
      failed "no fonts" "$status" "$work/err"
    fi
  fi

  echo "$name: calls ${calls%, } ($total); crash states tried $tried; bad states found $bad"
  check "$name: no bad state in $tried crash states" test "$bad" = 0
}

for row in "${writers[@]}"; do
  IFS='|' read -r name out command varies family warned <<<"$row"
  [ "$only" = "  " ] || [[ $only == *" $name "* ]] || continue
  explore "$name" "$out" "$command" "$varies" "$family" "$warned"
done
finish "crash state"
