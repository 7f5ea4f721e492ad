#!/usr/bin/env bash
# No run costs a file, as users with two windows, a mistyped name or a
# killed run meet it, through vzindex and vzlist (the same index creation and
# report as F3 and F4):
#   - two sorts through the work file on one folder at once each write the
#     INDEX file that one run alone writes;
#   - a file or a link under the work file's name, of any case, is left as
#     it is, and nothing of the work file stays;
#   - an output named as an input or the carrier (by another case, a drive
#     letter, a path or a link) is refused with nothing written;
#   - the temporary INDEX files of killed runs go, a live run's stay, and
#     users' files whose names only look like temporary ones stay;
#   - outputs named as long as the folder allows are written;
#   - an INDEX file that is a symbolic link is written through.
# Usage: integrity_test.sh <build dir>
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
work=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

fam=$work/fam
"$build/vzsample" --large "$fam" >/dev/null || {
  not_ok "vzsample --large writes the family"
  finish integrity
}
cd "$fam" || exit 1
cp NAME.DAT MISC.DAT RELATIVE.DAT "$work/"
inputs_unchanged() {
  cmp -s NAME.DAT "$work/NAME.DAT" && cmp -s MISC.DAT "$work/MISC.DAT" &&
    cmp -s RELATIVE.DAT "$work/RELATIVE.DAT"
}
# About 5500 keys in memory: the other 27000 go through the work file.
export ZIZUVIVE_SORT_MEMORY=200000
export VORUZAZ_DRIVE_C=$fam
unset VORUZAZ_COMMON
index() { "$build/vzindex" --quiet --drive C --no-substitute "$@"; }

index --index ALONE.DAT
check "one run through the work file writes its index" test -s ALONE.DAT

# --- two runs at once on one folder ------------------------------------------------
same=0
for trial in 1 2 3; do
  index --index A.DAT &
  a=$!
  index --index B.DAT &
  b=$!
  wait "$a" && wait "$b" && cmp -s A.DAT ALONE.DAT && cmp -s B.DAT ALONE.DAT && same=$((same + 1))
done
check "two runs at once through the work file: both write the index of one run ($same of 3)" \
  test "$same" = 3
check "no work file is left" test -z "$(ls -A | grep -i 'ortwork')"

# --- the work file's name ---------------------------------------------------------------
echo "the user's own" >'$ortwork'
echo "a file elsewhere" >"$work/target"
ln -s "$work/target" '$ORTWORK'
index --index C.DAT
check "a link and a lower-case namesake of the work file: the index is made" cmp -s C.DAT ALONE.DAT
check "the link's target is untouched" test "$(cat "$work/target")" = "a file elsewhere"
check "the link is still a link" test -L '$ORTWORK'
check "the namesake is untouched" test "$(cat '$ortwork')" = "the user's own"
check "nothing else is left in the folder" \
  test "$(ls -A | grep -ci 'ortwork')" = 2
rm -f '$ortwork' '$ORTWORK'

# --- an output that is an input --------------------------------------------------------------
"$build/vzcommon" defaults >"$work/common.txt" &&
  "$build/vzcommon" write "$work/common.txt" "$work/common.blk" || not_ok "vzcommon writes a carrier"
cp "$work/common.blk" "$work/common.kept"
ln -s NAME.DAT named-link.dat
for case in "NAME.DAT:NAME" "name.dat:NAME" "./NAME.DAT:NAME" "C:NAME.DAT:NAME" \
  "named-link.dat:NAME" "MISC.DAT:MISC" "C:\\misc.dat:MISC" "RELATIVE.DAT:RELATIVE"; do
  target=${case%:*}
  kind=${case##*:}
  "$build/vzindex" --quiet --index "$target" >/dev/null 2>"$work/err"
  status=$?
  check "vzindex --index $target: refused with exit 1 ($status, $(cat "$work/err"))" \
    test "$status" = 1 -a "$(cat "$work/err")" = "vzindex: $target is the $kind file"
  "$build/vzlist" --index ALONE.DAT -o "$target" >/dev/null 2>"$work/err"
  status=$?
  check "vzlist -o $target: refused with exit 1 ($(cat "$work/err"))" \
    test "$status" = 1 -a "$(cat "$work/err")" = "vzlist: $target is the $kind file"
done
# refused <what> <stderr wanted> <command...>: exit 1 and exactly that on
# standard error.
refused() {
  local what=$1 wanted=$2 status
  shift 2
  "$@" >/dev/null 2>"$work/err"
  status=$?
  check "$what: refused with exit 1 ($status, $(cat "$work/err"))" \
    test "$status" = 1 -a "$(cat "$work/err")" = "$wanted"
}
refused "vzlist -o over its INDEX file" "vzlist: alone.dat is the INDEX file" \
  "$build/vzlist" --index ALONE.DAT -o alone.dat
refused "vzlist -o LPT1: that the variable sends to the NAME file" "vzlist: LPT1: is the NAME file" \
  env VORUZAZ_LPT1="$fam/NAME.DAT" "$build/vzlist" --index ALONE.DAT -o LPT1:
refused "vzindex --index over the carrier" "vzindex: $work/common.blk is the common block" \
  "$build/vzindex" --quiet --common "$work/common.blk" --index "$work/common.blk"
refused "vzlist -o over the carrier" "vzlist: $work/common.blk is the common block" \
  "$build/vzlist" --common "$work/common.blk" --index ALONE.DAT -o "$work/common.blk"
check "the NAME, MISC and RELATIVE files are unchanged" inputs_unchanged
check "the carrier is unchanged" cmp -s "$work/common.blk" "$work/common.kept"
check "no temporary file of a refused output" test -z "$(ls -A | grep '~')"
rm -f named-link.dat

# --- leftovers of killed runs --------------------------------------------------------------------
cp ALONE.DAT INDEX.DAT
# Users' files whose names only look like temporary ones, beside the INDEX
# file and beside an export.
echo backup >'INDEX.DAT~BACKUP'
echo mine >'INDEX.DAT~DEAD01'
echo notes >'family.ged~NOTES1'
"$build/vzgedcom" -o family.ged 2>/dev/null
check "vzgedcom -o family.ged writes the export" test -s family.ged
# A run killed (SIGKILL, which nothing can catch) as it flushes its new
# INDEX file leaves that file behind; the next run removes it.
killed() { # killed: a vzindex run killed at its fsync; prints what it left
  local before
  before=$(ls -A)
  strace -f -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=1 \
    "$build/vzindex" --quiet --index INDEX.DAT >/dev/null 2>&1
  comm -13 <(echo "$before") <(ls -A)
}
if strace -o /dev/null true 2>/dev/null; then
  live=$(killed)
  # A run that is still writing holds its file locked: this one holds the
  # first leftover until it is killed.
  (exec 9<"$live" && flock 9 && exec sleep 60) >/dev/null 2>&1 &
  holder=$!
  for i in $(seq 50); do
    flock -n "$live" true 2>/dev/null || break
    sleep 0.1
  done
  dead=$(killed)
  check "a killed run leaves its temporary INDEX file ($dead)" test -n "$dead" -a -f "$dead"
  check "... and the INDEX file as it was" cmp -s INDEX.DAT ALONE.DAT
  index --index INDEX.DAT
  check "a killed run's temporary INDEX file is removed by the next run" test ! -e "$dead"
  check "a live run's temporary INDEX file is not" test -f "$live"
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  holder=
  rm -f "$live"
else
  echo "skip - a killed run's leftovers: strace cannot trace here"
  index --index INDEX.DAT
fi
"$build/vzgedcom" -o family.ged 2>/dev/null
for f in 'INDEX.DAT~BACKUP:backup' 'INDEX.DAT~DEAD01:mine' 'family.ged~NOTES1:notes'; do
  check "the user's ${f%%:*} is kept by the next runs" test "$(cat "${f%%:*}" 2>/dev/null)" = "${f#*:}"
done
rm -f 'INDEX.DAT~BACKUP' 'INDEX.DAT~DEAD01' 'family.ged~NOTES1' family.ged
check "nothing else is left" test -z "$(ls -A | grep '~')"

# --- outputs with names as long as the folder allows ----------------------------------------------
for len in 249 255; do
  long=$(printf 'L%.0s' $(seq $((len - 4)))).DAT
  index --index "$long" 2>"$work/err"
  check "vzindex --index with a name of $len bytes writes it ($(cat "$work/err"))" cmp -s "$long" ALONE.DAT
  "$build/vzgedcom" -o "$long" 2>"$work/err"
  check "vzgedcom -o with a name of $len bytes writes it ($(cat "$work/err"))" \
    grep -q '^0 TRLR' "$long"
  rm -f "$long"
done
check "nothing is left beside them" test -z "$(ls -A | grep '~')"

# --- an INDEX file that is a link -----------------------------------------------------------------
mkdir kept
printf 'old index' >kept/real.dat
rm -f INDEX.DAT
ln -s kept/real.dat INDEX.DAT
index --index INDEX.DAT
check "a linked INDEX file stays a link" test -L INDEX.DAT
check "its target gets the new index" cmp -s kept/real.dat ALONE.DAT
check "nothing is left beside the target" test "$(ls -A kept)" = real.dat
check "the NAME, MISC and RELATIVE files are unchanged at the end" inputs_unchanged

finish integrity
