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

# The writers: a name, the output file (in the run's folder, which is the
# current folder and drive C:), the command that writes it there, the lines
# (a sed address) in which two clean runs may differ, such as the time of the
# export, the family: the sample, or "large" where only the large one takes
# the writer through its every step (the sort's work file), and the exit
# status of an output written with a warning (a file that could not be read
# is left out of it, as the writer's manual page says). Adding a writer is
# adding a row.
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
)

# The calls a kill is sent on: every one that makes, writes, flushes, names
# or removes a file, and the opens and closes around them.
kill_calls="openat write pwrite64 fsync fdatasync ftruncate fallocate fchmod flock rename renameat
  renameat2 unlink unlinkat close"
# The calls a failure is sent on, and the failures.
fail_calls="openat read pread64 write pwrite64 fsync fdatasync fallocate rename renameat renameat2"
failures_sent="ENOSPC EIO EXDEV"
# Those of them that only the output's writing makes.
write_calls="pwrite64 fsync fdatasync fallocate rename renameat renameat2"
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

  # A folder with the family and the previous output, which is no output
  # of the writer.
  fresh() {
    rm -rf "$run"
    cp -r "$template" "$run"
    printf 'the previous %s of the user\n' "$out" >"$run/$out"
  }
  fresh
  printf 'the previous %s of the user\n' "$out" >"$work/$name.old"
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
  cp "$run/$out" "$work/$name.new"
  cmp -s "$work/$name.new" "$work/$name.old" && not_ok "$name: the new $out is another file"
  # count <call>: how many times the clean run made it.
  count() { sed -E 's/^[0-9]+ +//' "$work/$name.trace" | grep -c "^$1("; }

  bad_state() {
    not_ok "$name: $1"
    bad=$((bad + 1))
  }
  # is_new: the output is the new one whole (but for the lines that vary).
  is_new() {
    if [ -z "$varies" ]; then
      cmp -s "$run/$out" "$work/$name.new"
    else
      [ -f "$run/$out" ] && cmp -s <(sed "${varies}d" "$run/$out") <(sed "${varies}d" "$work/$name.new")
    fi
  }
  # holds <what>: the output is the previous one or the new one whole.
  holds() {
    cmp -s "$run/$out" "$work/$name.old" || is_new ||
      { bad_state "$1: $out is neither the previous file nor the new one"; return 1; }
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
    elif [ "$status" = "$warned" ] && [ -f "$run/$out" ] && ! cmp -s "$run/$out" "$work/$name.old"; then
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
          [ "$status" = 0 ] || grep -qF "$out" "$work/err" ||
            bad_state "$errno at $call #$n: the message does not name $out ($(head -c 200 "$work/err"))"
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
