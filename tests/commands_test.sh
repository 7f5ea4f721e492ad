#!/usr/bin/env bash
# The command lines of the program and its companion commands as a user
# meets them: --help and --version, wrong command lines, the program's
# start-up refusals, and the companions with unusual files. Exit statuses
# and the texts on standard output and standard error are checked; the
# program is started on a pseudo-terminal (script) where it needs one.
# Usage: commands_test.sh <build dir>
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"
# run <command> [args...]: runs it with standard input from /dev/null and
# leaves its exit status, standard output and standard error in $status,
# $out and $err.
run() {
  "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
# expect <what> <status> <stdout> <stderr>: the last run gave exactly these.
expect() {
  if [ "$status" = "$2" ] && [ "$out" = "$3" ] && [ "$err" = "$4" ]; then
    ok "$1"
  else
    not_ok "$1"
    echo "  status $status (wanted $2)"
    echo "  stdout: $out" | head -5
    echo "  stderr: $err" | head -5
    echo "  wanted stderr: $4"
  fi
}

commands="zizuvive vzcommon vzdump vzsample vzindex vzlist vzgedcom vzchart vzfind vzcheck"

# --- --help, --version, wrong command lines --------------------------------
version=
for c in $commands; do
  run "$build/$c" --help
  check "$c --help: exit 0, usage first on standard output, nothing on standard error" \
    test "$status" = 0 -a -z "$err" -a "${out%%$'\n'*}" != "" -a "${out#usage: $c}" != "$out"
  run "$build/$c" --version
  v=${out#"$c (ZIZUVIVE) "}
  check "$c --version: one line with the version ($out)" \
    test "$status" = 0 -a -z "$err" -a "$v" != "$out" -a -n "$v"
  if [ -z "$version" ]; then version=$v; fi
  check "$c --version: the same version as the others" test "$v" = "$version"
  run "$build/$c" --no-such-option
  check "$c --no-such-option: exit 2, the reason and the usage on standard error only" \
    test "$status" = 2 -a -z "$out" -a "${err%%$'\n'*}" = "$c: unknown option --no-such-option" \
    -a -n "$(grep "^Try '$c --help'" "$work/err")"
  run bash -c "'$build/$c' --help >/dev/full"
  # The program says so with exit 1; the companions with their status for
  # an output that cannot be written, 3.
  want=3
  [ "$c" = zizuvive ] && want=1
  check "$c --help on a full disk: exit $want with the reason" \
    test "$status" = "$want" -a "$err" = "$c: cannot write standard output: No space left on device"
done

run "$build/zizuvive" family.blk
check "zizuvive takes no arguments: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "zizuvive: takes no arguments: family.blk"
run "$build/vzcommon"
check "vzcommon without a command: exit 2" test "$status" = 2 -a -n "$err" -a -z "$out"
run "$build/vzcommon" print
check "vzcommon print without a carrier: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcommon: print takes 1 argument, not 0"
run "$build/vzindex" --carrier "$work/c.blk"
check "vzindex names the carrier --common, as the others do" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzindex: unknown option --carrier"

# --- The program's start-up without a usable common block --------------------
mkdir -p "$work/bin" "$work/nobin" "$work/data"
printf '#!/bin/sh\necho VOZAVID STARTED\n' >"$work/bin/vozavid"
chmod +x "$work/bin/vozavid"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/c.blk"
run "$build/vzdump" "$work/c.blk"
check "vzdump on a carrier says what it is and prints its settings" \
  test "$status" = 0 -a "${out%%$'\n'*}" = "$work/c.blk: common block carrier, $(stat -c %s "$work/c.blk") bytes (the settings that VORUZAZ_COMMON names, not a data file)" \
  -a "$(sed -n 2,999p "$work/out" | head -n -1)" = "$("$build/vzcommon" print "$work/c.blk")"
cp "$work/c.blk" "$work/utf8.blk"
run "$build/vzcommon" set-file "$work/utf8.blk" 2 "Müller.DAT"
check "vzcommon set-file takes a name in UTF-8" test "$status" = 0
check "... prints it in UTF-8" \
  test "$("$build/vzcommon" print "$work/utf8.blk" | grep '^file 2 ')" = 'file 2 "Müller.DAT    "'
check "... and stores it in code page 437 (0x81)" grep -q $'M\x81ller.DAT' "$work/utf8.blk"
run "$build/vzcommon" set-file "$work/utf8.blk" 2 "€uro.DAT"
check "... and refuses a character that code page 437 lacks" \
  test "$status/$err" = '2/vzcommon: cannot set file name 2: "€" (U+20AC) has no code in code page 437'
"$build/vzcommon" defaults | sed 's/^beep .*/beep 0 2/' | "$build/vzcommon" write - "$work/zero.blk"
zz() { (cd "$work/data" && env "$@" PATH="$work/nobin" "$build/zizuvive"); }
# ... followed by a line that says how to start the program by hand.
novozavid="and vozavid cannot be started: not found on PATH
zizuvive: to start it on a family, write a carrier with vzcommon and name it in VORUZAZ_COMMON (man zizuvive, EXAMPLES; the README, \"How the program is started\")"
run env -u VORUZAZ_COMMON PATH="$work/nobin" "$build/zizuvive"
expect "unset VORUZAZ_COMMON: no common block, and why vozavid did not start" 127 "" \
  "zizuvive: no common block (VORUZAZ_COMMON is not set) $novozavid"
run zz VORUZAZ_COMMON=
expect "empty VORUZAZ_COMMON" 127 "" "zizuvive: no common block (VORUZAZ_COMMON is empty) $novozavid"
run zz VORUZAZ_COMMON="$work/none.blk"
expect "VORUZAZ_COMMON naming no file" 127 "" \
  "zizuvive: no common block (VORUZAZ_COMMON names $work/none.blk, which does not exist) $novozavid"
run zz VORUZAZ_COMMON="$work/zero.blk"
expect "a beep frequency of 0" 127 "" \
  "zizuvive: no common block (the beep frequency in $work/zero.blk is 0) $novozavid"
run env -u VORUZAZ_COMMON PATH="$work/bin" "$build/zizuvive"
expect "with vozavid on PATH it takes the program's place" 0 "VOZAVID STARTED" ""

mkfifo "$work/fifo"
: >"$work/empty.blk"
for carrier in "$work:a directory" "$work/fifo:a FIFO" "/dev/null:a character device" \
  "/dev/zero:a character device"; do
  path=${carrier%%:*}
  run timeout 10 env VORUZAZ_COMMON="$path" PATH="$work/nobin" "$build/zizuvive"
  expect "carrier $path: refused at once, its path named once" 2 "" \
    "zizuvive: $path: damaged common block (${carrier#*:}, not a regular file)"
done
run zz VORUZAZ_COMMON="$work/empty.blk"
expect "an empty carrier is damaged" 2 "" "zizuvive: $work/empty.blk: damaged common block (not a carrier: it does not start with VZCB)"
run zz VORUZAZ_COMMON=/proc/self/mem
expect "a carrier that cannot be read says so" 2 "" \
  "zizuvive: cannot read the common block /proc/self/mem: Input/output error"
if [ "$(id -u)" != 0 ]; then
  cp "$work/c.blk" "$work/locked.blk"
  chmod 000 "$work/locked.blk"
  run zz VORUZAZ_COMMON="$work/locked.blk"
  expect "a carrier without read permission says so" 2 "" \
    "zizuvive: cannot read the common block $work/locked.blk: Permission denied"
fi

# A terminal that cannot show the form: a one-line message, exit status 1,
# and nothing sent to the terminal. Leaks are looked for when the program is
# built with the sanitizers.
script=$(command -v script)
on_pty() { # on_pty <TERM or -> : runs the program on a pseudo-terminal
  local term=(TERM="$1")
  [ "$1" = - ] && term=(-u TERM)
  env "${term[@]}" ASAN_OPTIONS=detect_leaks=1 VORUZAZ_COMMON="$work/c.blk" PATH="$work/nobin" \
    "$script" -qec "'$build/zizuvive'" /dev/null </dev/null >"$work/pty"
  status=$?
  pty=$(tr -d '\r' <"$work/pty")
}
# (An unknown TERM is driven as a common type instead: tests/e2e/emulators_test.sh.)
for t in "dumb:TERM=dumb cannot place the cursor" ":TERM is not set" "-:TERM is not set"; do
  on_pty "${t%%:*}"
  check "TERM=${t%%:*}: exit 1, one line, nothing else sent ($status: $pty)" \
    test "$status" = 1 -a "$pty" = "zizuvive: cannot use the terminal: ${t#*:}"
done
run zz VORUZAZ_COMMON="$work/c.blk"
expect "standard input and output not a terminal" 1 "" \
  "zizuvive: cannot use the terminal: standard input and output must be a terminal"

# --- vzcommon ------------------------------------------------------------------
run "$build/vzcommon" write "$work/none.txt" "$work/x.blk"
expect "vzcommon write: missing settings named" 3 "" \
  "vzcommon: cannot read $work/none.txt: No such file or directory"
run bash -c "'$build/vzcommon' defaults | '$build/vzcommon' write - '$work/missing/c.blk'"
expect "vzcommon write into a missing folder names the carrier" 1 "" \
  "vzcommon: cannot write $work/missing/c.blk: No such file or directory"
check "vzcommon write leaves nothing behind" test -z "$(ls -A "$work/missing" 2>/dev/null)"
# Settings that cannot be read to their end, or that are not settings, are
# a failure: the carrier stays the user's (it would be one of defaults).
"$build/vzcommon" defaults | sed 's/^beep .*/beep 440 3/' | "$build/vzcommon" write - "$work/mine.blk"
cp "$work/mine.blk" "$work/mine.orig"
chmod 640 "$work/mine.blk"
# Settings that cannot be read are a file read that cannot be used (exit 3);
# a carrier that cannot be written, an output (exit 1).
refused_input() { # refused_input <what> <status wanted> <stderr wanted> <command...>
  local what=$1 want_status=$2 wanted=$3
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  status=$?
  check "vzcommon write, $what: exit $want_status with the reason ($status, $(cat "$work/err"))" \
    test "$status" = "$want_status" -a "$(cat "$work/err")" = "$wanted" -a ! -s "$work/out"
  check "vzcommon write, $what: the carrier is untouched" cmp -s "$work/mine.blk" "$work/mine.orig"
  check "vzcommon write, $what: it keeps its mode and nothing is left beside it" \
    test "$(stat -c %a "$work/mine.blk")" = 640 -a -z "$(ls -A "$work" | grep '^mine\.blk.')"
}
refused_input "standard input closed" 3 "vzcommon: cannot read standard input: Bad file descriptor" \
  bash -c "exec '$build/vzcommon' write - '$work/mine.blk' 0<&-"
refused_input "standard input a folder" 3 "vzcommon: cannot read standard input: Is a directory" \
  bash -c "exec '$build/vzcommon' write - '$work/mine.blk' </"
notes="not settings of a common block (the first line is not \"# VORUZAZ common block\")"
refused_input "an empty standard input" 3 "vzcommon: standard input: $notes" \
  bash -c "exec '$build/vzcommon' write - '$work/mine.blk' </dev/null"
refused_input "settings without their first line" 3 "vzcommon: standard input: $notes" \
  bash -c "'$build/vzcommon' defaults | tail -n +2 | '$build/vzcommon' write - '$work/mine.blk'"
: >"$work/empty.txt"
refused_input "an empty settings file" 3 "vzcommon: $work/empty.txt: $notes" \
  "$build/vzcommon" write "$work/empty.txt" "$work/mine.blk"
"$build/vzcommon" defaults >"$work/defaults.txt"
if strace -o /dev/null true 2>/dev/null; then
  # LeakSanitizer cannot run under a tracer: the sanitizer build's leak check
  # is left out of the traced runs.
  # The read of standard input fails with EIO (a disk or terminal gone bad):
  # the first read of the file standard input is, whatever else is read.
  refused_input "a read of standard input failing with EIO" 3 \
    "vzcommon: cannot read standard input: Input/output error" \
    env ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -P "$work/defaults.txt" -e trace=read \
    -e inject="read:error=EIO:when=1" \
    "$build/vzcommon" write - "$work/mine.blk" <"$work/defaults.txt"
  # The new carrier cannot be given the old one's mode: nothing is replaced.
  refused_input "the old mode not given to the new carrier" 1 \
    "vzcommon: cannot write $work/mine.blk: Operation not permitted" \
    env ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=fchmod \
    -e inject=fchmod:error=EPERM \
    "$build/vzcommon" write "$work/defaults.txt" "$work/mine.blk"
else
  echo "skip - vzcommon write with a failing read and a failing fchmod: strace cannot trace here"
fi
run bash -c "'$build/vzcommon' write <('$build/vzcommon' defaults) '$work/piped.blk'"
check "vzcommon write reads settings from a pipe" cmp -s "$work/piped.blk" "$work/c.blk"
for mask in 022 077 002; do
  rm -f "$work/mask.blk"
  (umask "$mask" && "$build/vzcommon" defaults | "$build/vzcommon" write - "$work/mask.blk")
  want=$(printf '%o' $((0666 & ~0$mask)))
  check "vzcommon write under umask $mask makes mode $want" test "$(stat -c %a "$work/mask.blk")" = "$want"
done

# Through a symbolic link: the file it points to changes, the link stays.
mkdir "$work/real"
cp "$work/c.blk" "$work/real/c.blk"
ln -s real/c.blk "$work/link.blk"
"$build/vzcommon" set-file "$work/link.blk" 7 OTHER.DAT
check "vzcommon set-file through a link changes the target" \
  grep -q '^file 7 "OTHER.DAT     "$' <("$build/vzcommon" print "$work/real/c.blk")
check "vzcommon set-file keeps the link" test -L "$work/link.blk"
"$build/vzcommon" print "$work/c.blk" | "$build/vzcommon" write - "$work/link.blk"
check "vzcommon write through a link writes the target" cmp -s "$work/real/c.blk" "$work/c.blk"
check "vzcommon write keeps the link" test -L "$work/link.blk"

cp "$work/c.blk" "$work/wide.blk"
run "$build/vzcommon" set-file "$work/wide.blk" 2 ABCDEFGHIJ.DATX
expect "vzcommon set-file refuses a name wider than its entry" 2 "" \
  "vzcommon: cannot set file name 2: \"ABCDEFGHIJ.DATX\" is 15 characters, the entry holds 14"
check "vzcommon set-file: the refused carrier is unchanged" cmp -s "$work/wide.blk" "$work/c.blk"
run "$build/vzcommon" set-file "$work/wide.blk" 2 ABCDEFGHIJ.DAT
check "vzcommon set-file takes a name of 14 characters" \
  grep -q '^file 2 "ABCDEFGHIJ.DAT"$' <("$build/vzcommon" print "$work/wide.blk")
run "$build/vzcommon" set-file "$work/wide.blk" 0 "|lp -d office and more than fourteen"
check "vzcommon set-file: the listing device has no fixed width" test "$status" = 0
run "$build/vzcommon" set-file "$work/wide.blk" 0 -- --help
check "vzcommon set-file: after -- a name is taken as it is" \
  grep -q '^file 0 "--help"$' <("$build/vzcommon" print "$work/wide.blk")
run "$build/vzcommon" set-file "$work/wide.blk" 15 X
expect "vzcommon set-file: an entry the carrier lacks" 2 "" \
  "vzcommon: $work/wide.blk: no file name entry 15 (0 to 14)"
run "$build/vzcommon" print "$work"
expect "vzcommon print of a directory" 2 "" \
  "vzcommon: $work: damaged common block (a directory, not a regular file)"

# Carriers as large as the program accepts print in a form that reads back.
{
  "$build/vzcommon" defaults | grep -v '^colour\|^slots\|^printer'
  echo "slots 65535"
  seq 0 65534 | awk '{ print "colour " $1 " " ($1 % 16) " " ($1 % 8) }'
  seq 0 2999 | awk '{ print "printer " $1 " \"P" $1 "\\x1B\"" }'
} >"$work/large.txt"
run "$build/vzcommon" write "$work/large.txt" "$work/large.blk"
check "vzcommon write: 65535 colour slots and 3000 printer texts" test "$status" = 0
"$build/vzcommon" print "$work/large.blk" >"$work/large2.txt"
run "$build/vzcommon" write "$work/large2.txt" "$work/large2.blk"
check "vzcommon print of a large carrier reads back ($err)" test "$status" = 0
check "... to the same carrier" cmp -s "$work/large.blk" "$work/large2.blk"
# A text longer than a 16-bit length can say is refused, and nothing written.
{
  "$build/vzcommon" defaults | grep -v '^printer 4 '
  printf 'printer 4 "%s"\n' "$(head -c 65536 /dev/zero | tr '\0' 'x')"
} >"$work/long.txt"
run "$build/vzcommon" write "$work/long.txt" "$work/long.blk"
check "vzcommon write: a text of 65536 bytes is refused ($err)" \
  test "$status" = 3 -a ! -e "$work/long.blk"
check "... and the message says why" grep -q "longer than 65535 bytes" "$work/err"

# --- vzdump ----------------------------------------------------------------------
: >"$work/EMPTY.DAT"
run "$build/vzdump" "$work/NONE.DAT"
expect "vzdump: a missing file" 3 "" "vzdump: $work/NONE.DAT: no such file"
run "$build/vzdump" "$work"
expect "vzdump: a directory" 3 "" "vzdump: $work: a directory, not a regular file"
run "$build/vzdump" /dev/null
expect "vzdump: a device" 3 "" "vzdump: /dev/null: a character device, not a regular file"
# A data file that is no file says what it is, in every companion.
mkfifo "$work/PIPE.DAT"
mkdir "$work/FOLDER.DAT"
for case in "vzdump:PIPE.DAT:a FIFO, not a regular file:3" \
  "vzgedcom --name:FOLDER.DAT:a directory, not a regular file:3" \
  "vzcheck --name:PIPE.DAT:a FIFO, not a regular file:3" \
  "vzcheck --name:EMPTY.DAT/:a directory's name (it ends in a separator):3"; do
  IFS=: read -r command file what code <<<"$case"
  run $build/$command "$work/$file"
  expect "$command a data file that is $what" "$code" "" "${command%% *}: $work/$file: $what"
done
rm -r "$work/PIPE.DAT" "$work/FOLDER.DAT"
run "$build/vzdump" "$work/EMPTY.DAT"
check "vzdump: an empty file is a damaged one" \
  test "$status" = 1 -a -z "$err" -a -n "$(grep 'the file is empty' "$work/out")"

# --- vzindex: the least sort memory the manual pages give -----------------------
# 6000 bytes held back and half a key of 31 + 4 bytes (the usual keys): one
# byte less and not even one key fits.
mkdir -p "$work/memory"
"$build/vzsample" "$work/memory" >/dev/null
for case in "6017:1" "6018:0"; do
  run env -C "$work/memory" ZIZUVIVE_SORT_MEMORY="${case%%:*}" VORUZAZ_DRIVE_C="$work/memory" \
    "$build/vzindex" --common "$work/c.blk" --quiet
  check "vzindex with ${case%%:*} bytes of sort memory: exit status ${case#*:}" \
    test "$status" = "${case#*:}"
done
check "... below the least: the sort memory is named, not the work file" \
  test "$(ZIZUVIVE_SORT_MEMORY=6017 env -C "$work/memory" "$build/vzindex" --common "$work/c.blk" --quiet 2>&1)" = \
  "vzindex: sort memory: room for 0 of 630 keys of 31 bytes"
run env -C "$work/memory" ZIZUVIVE_SORT_MEMORY=9500 VORUZAZ_DRIVE_C="$work/no-such-folder" \
  "$build/vzindex" --common "$work/c.blk" --quiet
check "a work file that cannot be made: exit status 1, naming it ($err)" \
  test "$status" = 1 -a "${err#vzindex: C:\$ORTWORK: }" != "$err" -a "${err%%$'\n'*}" = "$err"

# --- vzsample --------------------------------------------------------------------
run "$build/vzsample" "$work/new/family"
check "vzsample makes a missing folder" test "$status" = 0 -a -s "$work/new/family/NAME.DAT"
cp "$work/new/family/NAME.DAT" "$work/name.before"
printf 'mine' >"$work/new/family/MISC.DAT"
run "$build/vzsample" --large "$work/new/family"
expect "vzsample refuses to overwrite existing data files" 1 "" \
  "vzsample: not written: $work/new/family/NAME.DAT, $work/new/family/MISC.DAT, $work/new/family/RELATIVE.DAT are there already (--force replaces them)"
check "vzsample: the refused files are unchanged" \
  test "$(cat "$work/new/family/MISC.DAT")" = mine -a -n "$(cmp "$work/name.before" "$work/new/family/NAME.DAT" && echo same)"
run "$build/vzsample" --force "$work/new/family"
check "vzsample --force replaces them" \
  test "$status" = 0 -a "$(head -c 4 "$work/new/family/MISC.DAT" | tr -d '\0')" != mine
run "$build/vzsample" "$work/EMPTY.DAT/sub"
expect "vzsample: a file in the way of the folder" 1 "" \
  "vzsample: cannot make the folder $work/EMPTY.DAT/sub: Not a directory"

# vzsample --persons N: a family of exactly N persons, its own stamp; N = 32767
# is --large's family byte for byte. Out-of-range or missing numbers, and
# --persons beside --large, are wrong command lines.
run "$build/vzsample" --persons 1000 "$work/sized/1000"
check "vzsample --persons 1000 writes 1000 persons ($err)" \
  test "$status" = 0 -a "${out%%$'\n'*}" = "$work/sized/1000/NAME.DAT: 1000 persons"
run "$build/vzdump" "$work/sized/1000/NAME.DAT"
check "... which vzdump reads as a NAME file of 1000 records ($err)" \
  test "$status" = 0 -a -n "$(grep -xE 'record count +1000' "$work/out" | head -1)"
"$build/vzsample" --persons 32767 "$work/sized/max" >/dev/null
"$build/vzsample" --large "$work/sized/large" >/dev/null
check "vzsample --persons 32767 writes the bytes of --large" \
  cmp -s <(cat "$work"/sized/max/{NAME,MISC,RELATIVE}.DAT) <(cat "$work"/sized/large/{NAME,MISC,RELATIVE}.DAT)
for case in "0:--persons needs a number from 1 to 32767" "32768:--persons needs a number from 1 to 32767" \
  "many:--persons needs a number from 1 to 32767"; do
  run "$build/vzsample" --persons "${case%%:*}" "$work/sized/refused"
  check "vzsample --persons ${case%%:*}: exit 2, ${case#*:}, nothing written" \
    test "$status" = 2 -a "${err%%$'\n'*}" = "vzsample: ${case#*:}" -a ! -e "$work/sized/refused"
done
run "$build/vzsample" --large --persons 500 "$work/sized/refused"
check "vzsample --large --persons 500: exit 2, they do not go together" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzsample: --large and --persons do not go together" \
  -a ! -e "$work/sized/refused"

# --- vzindex and vzlist take the carrier as --common -----------------------------
run bash -c "cd '$work/new/family' && '$build/vzindex' --quiet --common '$work/c.blk'"
check "vzindex --common PATH writes the index ($err)" \
  test "$status" = 0 -a -s "$work/new/family/INDEX.DAT"
run "$build/vzindex" --common "$work/none.blk"
expect "vzindex --common naming no file" 2 "" \
  "vzindex: cannot read the common block $work/none.blk: No such file or directory"
# An INDEX file that is there but tells nothing of its keys: the index is
# made with the defaults, and standard error says so.
mkdir "$work/keys"
cp "$work/new/family/"{NAME,MISC,RELATIVE}.DAT "$work/keys/"
(cd "$work/keys" && "$build/vzindex" --quiet --index DEFAULT.DAT)
for case in "empty:record 1 past end of file" 'junk:type letter is not "X"'; do
  if [ "${case%%:*}" = empty ]; then : >"$work/keys/INDEX.DAT"; else head -c 40 /dev/zero | tr '\0' J >"$work/keys/INDEX.DAT"; fi
  run bash -c "cd '$work/keys' && '$build/vzindex' --quiet"
  expect "vzindex over an ${case%%:*} INDEX file: the default keys, and why" 0 "" \
    "vzindex: INDEX.DAT: ${case#*:}: its settings cannot be read; using the default keys (surname,given,birth-ymd,id) without substitution"
  check "... the same index as with no INDEX file there" cmp -s "$work/keys/INDEX.DAT" "$work/keys/DEFAULT.DAT"
done
run bash -c "cd '$work/new/family' && '$build/vzlist' --common '$work/c.blk' --csv"
check "vzlist --common PATH lists the family" test "$status" = 0 -a -n "$out"
# The CSV's columns do not move with the index's keys.
csv_header='person,id,surname,given_names,married_surname,sex,birth,birth_mark,death,death_mark,marriage,marriage_date,spouse,spouse_surname,spouse_given_names'
for keys in "id" "surname,given" "death:d,sex"; do
  (cd "$work/new/family" && "$build/vzindex" --quiet --keys "$keys" --index KEYS.DAT)
  run bash -c "cd '$work/new/family' && '$build/vzlist' --index KEYS.DAT --csv"
  check "vzlist --csv on an index by $keys: the same columns" \
    test "$status" = 0 -a "$(head -1 "$work/out" | tr -d '\r')" = "$csv_header"
done
run bash -c "cd '$work/new/family' && '$build/vzlist' --csv" 
check "vzlist --csv: a married person's row names the spouse by number and name" \
  bash -c "tr -d '\r' <'$work/out' | awk -F, 'NR > 1 && \$13 != \"\" && \$14 != \"\" { found = 1 } END { exit !found }'"
# Files that cannot be listed: the first that stands in the way is named
# once, with what is wrong with it, and nothing is written.
"$build/vzsample" --persons 30 "$work/other" >/dev/null
(cd "$work/other" && "$build/vzindex" --quiet)
while IFS='|' read -r args want_status want_err; do
  run bash -c "cd '$work/new/family' && '$build/vzlist' $args"
  expect "vzlist $args: refused" "$want_status" "" "$want_err"
done <<EOF
--name MISSING.DAT|3|vzlist: MISSING.DAT: no usable NAME file (no such file)
--misc MISSING.DAT|3|vzlist: MISSING.DAT: no usable MISC file (no such file)
--misc $work/other/MISC.DAT|3|vzlist: $work/other/MISC.DAT: no usable MISC file (file stamp differs from the NAME file's)
--misc NAME.DAT|3|vzlist: NAME.DAT: no usable MISC file (type letter is not "M")
--index MISSING.DAT|3|vzlist: MISSING.DAT: no usable INDEX file (no such file)
--index NAME.DAT|3|vzlist: NAME.DAT: no usable INDEX file (type letter is not "X")
--index $work/other/INDEX.DAT|3|vzlist: $work/other/INDEX.DAT: the index of another NAME file than NAME.DAT
--index $work|3|vzlist: $work: no usable INDEX file (a directory, not a regular file)
--name $work|3|vzlist: $work: no usable NAME file (a directory, not a regular file)
EOF
# A carrier's names are in code page 437: vzlist's messages show them as
# their letters, as every command's do.
"$build/vzcommon" defaults | sed 's|^file 7 .*|file 7 "MÜLLER.DAT"|' | "$build/vzcommon" write - "$work/muller.blk"
run bash -c "cd '$work/new/family' && '$build/vzlist' --common '$work/muller.blk'"
expect "vzlist: the carrier's INDEX file MÜLLER.DAT named in UTF-8" 3 "" \
  "vzlist: MÜLLER.DAT: no usable INDEX file (no such file)"
# A NAME file cut short: what can be listed is, and the exit status says
# that entries were left out (written, with warnings).
mkdir "$work/short"
cp "$work/new/family/"*.DAT "$work/short/"
(cd "$work/short" && "$build/vzindex" --quiet --index INDEX.DAT)
truncate -s $((100 * 21)) "$work/short/NAME.DAT"
for form in "" "--csv"; do
  run bash -c "cd '$work/short' && '$build/vzlist' $form"
  check "vzlist $form on a NAME file cut short: exit 4 and how many entries are left out" \
    test "$status" = 4 -a -n "$out" -a -n "$(grep -E '^vzlist: [0-9]+ of [0-9]+ entries name no person of NAME.DAT: the listing is not complete$' "$work/err")"
done
# An INDEX file cut short is the INDEX file's fault, not the NAME file's.
cp "$work/short/INDEX.DAT" "$work/short/CUT.DAT"
cp "$work/new/family/NAME.DAT" "$work/short/WHOLE.DAT"
(cd "$work/short" && "$build/vzindex" --quiet --name WHOLE.DAT --index CUT.DAT)
entries=$("$build/vzdump" "$work/short/CUT.DAT" | sed -n 's/^.*record count *\([0-9][0-9]*\).*$/\1/p' | head -1)
truncate -s $(($(stat -c %s "$work/short/CUT.DAT") - 20)) "$work/short/CUT.DAT"
run bash -c "cd '$work/short' && '$build/vzlist' --csv --name WHOLE.DAT --index CUT.DAT"
check "vzlist on an INDEX file cut short: exit 4, the INDEX file named as cut short ($(tail -1 "$work/err"))" \
  test "$status" = 4 -a -n "$out" -a "$(tail -1 "$work/err")" = \
  "vzlist: CUT.DAT: 10 of its $entries entries are missing (the file is cut short): the listing is not complete"
check "... and the NAME file is not blamed" test -z "$(grep 'no person of' "$work/err")"
# Started with a standard descriptor closed: no file opened later takes its
# place, and a stream that is used still fails as a closed one does.
(cd "$work/short" && "$build/vzlist" --csv -o ref.csv 2>/dev/null)
for closed in "2>&-" "0<&- 2>&-"; do
  rm -f "$work/short/out.csv"
  run bash -c "cd '$work/short' && '$build/vzlist' --csv -o out.csv $closed"
  check "vzlist --csv -o out.csv $closed: exit 4, the diagnostics are not in out.csv" \
    test "$status" = 4 -a -n "$(cmp "$work/short/ref.csv" "$work/short/out.csv" && echo same)"
done
run bash -c "cd '$work/new/family' && '$build/vzlist' 1>&-"
expect "vzlist with standard output closed: a write failure" 3 "" \
  "vzlist: cannot write standard output: Bad file descriptor"
# The usual carrier's printer texts: CR LF ends every line, a form feed
# starts every new page and ends the report.
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/usual.blk"
(cd "$work/new/family" && "$build/vzlist" --common "$work/usual.blk") >"$work/report"
check "the usual printer texts end every listing line with CR LF" \
  test "$(wc -l <"$work/report")" -gt 60 -a "$(grep -vc $'\r$' "$work/report")" = 1
check "the usual printer texts end the listing with a form feed" \
  test "$(tail -c 1 "$work/report" | od -An -tx1)" = " 0c"
run "$build/vzlist" --common "$work"
expect "vzlist --common naming a directory" 2 "" \
  "vzlist: $work: damaged common block (a directory, not a regular file)"

# One convention for every command that reads the family: a VORUZAZ_COMMON
# that names no file is said, and the usual names are used; a --common
# that names no file, or an empty one, is refused.
for c in "vzindex --quiet --index ENV.DAT:0" "vzfind Smith:1" "vzcheck:1" "vzlist --csv:0" \
  "vzgedcom:0" "vzchart --tree 0:0" "vzsite -o $work/envsite:0"; do
  cmd=${c%:*}
  run bash -c "cd '$work/new/family' && VORUZAZ_COMMON='$work/none.blk' '$build/'$cmd"
  check "$cmd with VORUZAZ_COMMON naming no file: said, the usual names (exit $status)" \
    test "$status" = "${c##*:}" -a "${err%%$'\n'*}" = \
    "${cmd%% *}: VORUZAZ_COMMON names $work/none.blk: no such file; the usual names are used"
  run bash -c "cd '$work/new/family' && '$build/'$cmd --common '$work/none.blk'"
  expect "$cmd --common naming no file: refused" 2 "" \
    "${cmd%% *}: cannot read the common block $work/none.blk: No such file or directory"
  run bash -c "cd '$work/new/family' && '$build/'$cmd --common ''"
  lead=
  [ "${cmd%% *}" = vzindex ] && lead="option "
  check "$cmd --common '': refused as a wrong command line" \
    test "$status" = 2 -a -z "$out" -a "${err%%$'\n'*}" = "${cmd%% *}: ${lead}--common needs a PATH"
done
check "vzindex with VORUZAZ_COMMON naming no file writes the index" test -s "$work/new/family/ENV.DAT"

# --- vzgedcom ----------------------------------------------------------------------
# What gramps and the Perl module make of the export is tests/gedcom's.
fam=$work/new/family
cp "$fam/NAME.DAT" "$work/new/NAME.copy"
gz() { run bash -c "cd '$fam' && '$build/vzgedcom' $*"; }
gz -o
expect "vzgedcom -o without a FILE" 2 "" \
  "vzgedcom: -o needs a FILE"$'\n'"$(sed -n 1,4p <<<"$("$build/vzgedcom" --help)")"$'\n'"Try 'vzgedcom --help' for more."
gz family.ged
check "vzgedcom takes no stray argument: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzgedcom: stray argument family.ged"
gz --common "'$work/none.blk'"
expect "vzgedcom --common naming no file" 2 "" \
  "vzgedcom: cannot read the common block $work/none.blk: No such file or directory"
gz -o NAME.DAT
expect "vzgedcom refuses to write over the NAME file" 1 "" "vzgedcom: NAME.DAT is the NAME file"
ln -s MISC.DAT "$fam/link.ged"
gz -o link.ged
expect "vzgedcom refuses a link to the MISC file" 1 "" "vzgedcom: link.ged is the MISC file"
gz --common "'$work/c.blk'" -o "'$work/c.blk'"
expect "vzgedcom refuses to write over the common block" 1 "" \
  "vzgedcom: $work/c.blk is the common block"
check "the refused outputs left the files as they were" \
  cmp -s "$fam/NAME.DAT" "$work/new/NAME.copy"
gz -o family.ged
check "vzgedcom -o writes the export (exit 0, nothing on standard error)" \
  test "$status" = 0 -a -z "$err" -a -z "$out" -a "$(head -c 8 "$fam/family.ged")" = $'0 HEAD\r'
cp "$fam/family.ged" "$work/family.copy"
gz --name NONE.DAT -o family.ged
expect "vzgedcom without a NAME file: exit 3" 3 "" "vzgedcom: NONE.DAT: no such file"
gz --misc NAME.DAT -o family.ged
expect "vzgedcom with a MISC file that is none: exit 3" 3 "" \
  "vzgedcom: NAME.DAT: type letter is not \"M\""
check "a failed export leaves the old file and nothing beside it" \
  test "$(cd "$fam" && ls | grep -c family.ged)" = 1 -a -n "$(cmp "$fam/family.ged" "$work/family.copy" && echo same)"
gz --relative-file NAME.DAT
check "vzgedcom with a RELATIVE file that is none: exit 4, written without descent" \
  test "$status" = 4 -a "$err" = "vzgedcom: NAME.DAT: record 1 does not start with \"W\" and 3; the descent is left out" \
  -a "${out: -7}" = $'0 TRLR\r'
gz -o "'$work/no/such/folder/family.ged'"
check "vzgedcom -o into a missing folder: exit 1 with the reason" \
  test "$status" = 1 -a -n "$err" -a -z "$out"
run bash -c "cd '$fam' && '$build/vzgedcom' >/dev/full"
expect "vzgedcom on a full disk: exit 3" 3 "" \
  "vzgedcom: cannot write standard output: No space left on device"

# --- vzchart -----------------------------------------------------------------------
# What xmllint, librsvg and poppler make of the chart is tests/chart's.
vc() { run bash -c "cd '$fam' && '$build/vzchart' $*"; }
chart_usage=$'\n'"$(sed -n 1,3p <<<"$("$build/vzchart" --help)")"$'\n'"Try 'vzchart --help' for more."
vc
expect "vzchart without a tree" 2 "" "vzchart: name one tree: --tree N or --person P$chart_usage"
vc --tree 0 --person 1
expect "vzchart with a tree and a person" 2 "" "vzchart: name one tree: --tree N or --person P$chart_usage"
for wrong in "--tree x" "--tree -1" "--person 0" "--generations 0" "--paper B5 -o c.pdf" "--fit 0 -o c.pdf" \
  "--fit 2 -o c.svg" "--poster --fit 2 -o c.pdf"; do
  vc $wrong
  check "vzchart $wrong: exit 2 with the reason" \
    test "$status" = 2 -a -z "$out" -a "${err%%$'\n'*}" != "$err" -a "${err#vzchart: }" != "$err"
done
vc --tree 0 --poster -o c.svg
expect "vzchart --poster without a PDF" 2 "" "vzchart: --poster goes with a .pdf output$chart_usage"
vc --tree 0 --cp437 -o c.json
expect "vzchart --cp437 without the register" 2 "" "vzchart: --cp437 goes with the register in text$chart_usage"
vc --tree 99
expect "vzchart --tree of no tree: exit 2 naming the trees" 2 "" \
  "vzchart: no tree 99: the RELATIVE file holds trees 0 to 4$chart_usage"
vc --person 32000
expect "vzchart --person of no person: exit 2 naming the persons" 2 "" \
  "vzchart: no person 32000: the NAME file holds persons 1 to $("$build/vzdump" "$fam/NAME.DAT" | sed -n 's/^record count *\([0-9]*\).*/\1/p')$chart_usage"
vc --tree 0 -o RELATIVE.DAT
expect "vzchart refuses to write over the RELATIVE file" 1 "" "vzchart: RELATIVE.DAT is the RELATIVE file"
ln -s MISC.DAT "$fam/link.svg"
vc --tree 0 -o link.svg
expect "vzchart refuses a link to the MISC file" 1 "" "vzchart: link.svg is the MISC file"
vc --common "'$work/c.blk'" --tree 0 -o "'$work/c.blk'"
expect "vzchart refuses to write over the common block" 1 "" "vzchart: $work/c.blk is the common block"
check "the refused charts left the files as they were" cmp -s "$fam/NAME.DAT" "$work/new/NAME.copy"
vc --tree 0 --relative-file MISC.DAT
expect "vzchart with a RELATIVE file that is none: exit 3" 3 "" \
  "vzchart: MISC.DAT: record 1 does not start with \"W\" and 3"
run bash -c "cd '$fam' && '$build/vzchart' --tree 0 >/dev/full"
expect "vzchart on a full disk: exit 3" 3 "" \
  "vzchart: cannot write standard output: No space left on device"
# --- vzfind and vzcheck ---------------------------------------------------------
# Their findings on the sample family and on families made to break each rule
# are tests/find/find_test.sh's.
vf() { run bash -c "cd '$fam' && '$build/vzfind' $*"; }
vf
check "vzfind without a name: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzfind: a NAME, --id N or --person P is needed"
vf --exact --soundex Berg
check "vzfind with two ways of matching: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzfind: choose one of --exact, --sounds-like (--dm), --soundex"
vf --id
check "vzfind --id without a number: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzfind: --id needs a number"
vf --person 1 Berg
check "vzfind with a name and --person: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzfind: a NAME, --id N and --person P go one at a time"
vf --name NONE.DAT Berg
expect "vzfind without a NAME file: exit 3" 3 "" "vzfind: NONE.DAT: no such file"
vf Nobodyhere
expect "vzfind finding nobody: exit 1, said on standard error" 1 "" \
  "vzfind: no person's name matches \"Nobodyhere\""
# An empty NAME would find no one: a wrong command line.
for name in "''" "' '" "' , '" "' - '"; do
  vf "$name"
  check "vzfind $name: exit 2, the NAME is empty" \
    test "$status" = 2 -a -z "$out" -a "${err%%$'\n'*}" = "vzfind: the NAME is empty: give a surname, given names or both"
done
run bash -c "cd '$fam' && '$build/vzfind' --person 1 >/dev/full"
expect "vzfind on a full disk: exit 3" 3 "" \
  "vzfind: cannot write standard output: No space left on device"
vk() { run bash -c "cd '$fam' && '$build/vzcheck' $*"; }
vk --marriage-age
check "vzcheck --marriage-age without an age: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcheck: --marriage-age needs an age in years, 0 to 999"
vk --parent-age 1x
check "vzcheck --parent-age with no number: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcheck: --parent-age needs an age in years, 0 to 999"
vk NAME.DAT
check "vzcheck takes no stray argument: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcheck: stray argument NAME.DAT"
vk --common "'$work/none.blk'"
expect "vzcheck --common naming no file" 2 "" \
  "vzcheck: cannot read the common block $work/none.blk: No such file or directory"
# A rule name that is none: the rules listed, for the next try.
for c in '--skip old-no-deaths|"old-no-deaths"' '--only no-tree,nosuch|"nosuch"' \
  '--skip no-tree,|(an empty name)' '--only ,,no-tree|(an empty name)'; do
  vk ${c%|*}
  check "vzcheck ${c%|*}: exit 2, the rules listed" \
    test "$status" = 2 -a -z "$out" -a "${err%%$'\n'*}" = "vzcheck: unknown rule ${c#*|}; the rules are:" \
    -a -n "$(grep -x '  bad-month, bad-day' "$work/err")"
done
vk --skip no-tree --only bad-day
check "vzcheck --skip and --only together: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcheck: --skip and --only go one at a time"
vk --only
check "vzcheck --only without rules: exit 2" \
  test "$status" = 2 -a "${err%%$'\n'*}" = "vzcheck: --only needs rule names, separated by commas"
vk --misc NAME.DAT
expect "vzcheck with a MISC file that is none: exit 3" 3 "" \
  "vzcheck: NAME.DAT: type letter is not \"M\""

# --- one convention for every companion ---------------------------------------------
# Standard output that cannot be written is the exit status of a file that
# cannot be used, 3, with the reason, in every command, also for one that
# only reports on it (vzsample, vzindex).
sample_out=$work/full-sample
for c in "vzsample $sample_out" "vzindex --index FULL.DAT" "vzlist" "vzgedcom" "vzchart --tree 0" \
  "vzfind Berg" "vzcheck" "vzdump NAME.DAT" "vzcommon defaults" "vzcommon print $work/c.blk"; do
  run bash -c "cd '$fam' && '$build/'$c >/dev/full"
  expect "$c >/dev/full: exit 3 with the reason" 3 "" \
    "${c%% *}: cannot write standard output: No space left on device"
done
check "vzsample >/dev/full: the family is written all the same" test -s "$sample_out/NAME.DAT"
check "vzindex >/dev/full: the INDEX file is written all the same" test -s "$fam/FULL.DAT"

# Each message names the file and what is wrong with it, once, and gives a
# hint only where following it helps: the exact standard error and exit
# status of each case, in each command that meets it.
mkdir "$work/msg"
cp "$fam/"NAME.DAT "$fam/"MISC.DAT "$fam/"RELATIVE.DAT "$work/msg/"
mkdir "$work/msg/DIR.DAT"
while IFS='|' read -r args want_status want_err; do
  run bash -c "cd '$work/msg' && '$build/'$args"
  expect "$args" "$want_status" "" "$want_err"
done <<EOF
vzfind --name DIR.DAT Berg|3|vzfind: DIR.DAT: a directory, not a regular file
vzcheck --misc DIR.DAT|3|vzcheck: DIR.DAT: a directory, not a regular file
vzgedcom --name DIR.DAT|3|vzgedcom: DIR.DAT: a directory, not a regular file
vzchart --relative-file DIR.DAT --tree 0|3|vzchart: DIR.DAT: a directory, not a regular file
vzindex --name DIR.DAT|3|vzindex: DIR.DAT: a directory, not a regular file
vzindex --name DIR.DAT/|3|vzindex: DIR.DAT/: a directory's name (it ends in a separator)
vzlist --name DIR.DAT|3|vzlist: DIR.DAT: no usable NAME file (a directory, not a regular file)
vzlist|3|vzlist: INDEX.DAT: no usable INDEX file (no such file)
vzlist --index DIR.DAT|3|vzlist: DIR.DAT: no usable INDEX file (a directory, not a regular file)
vzindex --quiet --index DIR.DAT|1|vzindex: DIR.DAT: a directory, not a regular file
vzgedcom -o DIR.DAT|1|vzgedcom: DIR.DAT: a directory, not a regular file; nothing was replaced
vzdump DIR.DAT/|3|vzdump: DIR.DAT/: a directory's name (it ends in a separator)
EOF

# A partial index: the hint to use --partial is given, and following it
# lists the index.
(cd "$work/msg" && "$build/vzindex" --quiet --index PART.DAT)
count=$(od -An -tu2 -j12 -N2 "$work/msg/PART.DAT" | tr -d ' ')
printf "\\$(printf '%03o' $(((count - 1) % 256)))\\$(printf '%03o' $(((count - 1) / 256)))" |
  dd of="$work/msg/PART.DAT" bs=1 seek=12 conv=notrunc 2>/dev/null
truncate -s -2 "$work/msg/PART.DAT"
run bash -c "cd '$work/msg' && '$build/vzlist' --index PART.DAT"
expect "vzlist on a partial index: the hint" 3 "" \
  "vzlist: PART.DAT: $((count - 1)) entries for $count persons; --partial lists them"
run bash -c "cd '$work/msg' && '$build/vzlist' --index PART.DAT --partial"
check "vzlist --partial, as the hint says: listed" test "$status" = 0 -a -n "$out" -a -z "$err"

# A name the carrier holds in code page 437 is named in UTF-8, as the user
# typed it, by every command.
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/msg/u.blk"
"$build/vzcommon" set-file "$work/msg/u.blk" 2 "Müller.DAT"
for c in "vzlist|3|vzlist: Müller.DAT: no usable NAME file (no such file)" \
  "vzfind Berg|3|vzfind: Müller.DAT: no such file"; do
  IFS='|' read -r cmd want_status want_err <<<"$c"
  run bash -c "cd '$work/msg' && '$build/'$cmd --common u.blk"
  expect "$cmd --common u.blk: the carrier's name in UTF-8" "$want_status" "" "$want_err"
done

finish command
