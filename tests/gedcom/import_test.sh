#!/usr/bin/env bash
# vzgedcom --import, as a user runs it:
#   - the round trip: the sample and the large sample exported, then
#     imported, give the NAME, MISC and RELATIVE files back byte for byte
#     apart from the file stamp and the update dates, and vzdump reads
#     them alike;
#   - a real family nobody here wrote: the example tree Debian's gramps
#     ships, exported to GEDCOM by gramps itself, imports; the companions
#     run on it; exported again, gramps imports it without an error and
#     holds the same persons, names, years, marriages and parent-child
#     links, apart from what the import's report lists (check_import.py);
#   - what the command refuses: an existing file without --force, an
#     output that is the GEDCOM file, a file that is no GEDCOM file (exit
#     3, nothing written, no file left beside).
# Usage: import_test.sh <build dir>
# The gramps part is skipped (exit 77 when nothing else ran) without gramps
# or its example tree (scripts/setup-packages test installs gramps).
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../checks.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset VORUZAZ_COMMON
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The file stamp (bytes 6 to 11 of the NAME header, 3 to 8 of RELATIVE's),
# the update dates (bytes 12 to 15 of the NAME and MISC headers) differ;
# nothing else may.
same_but_stamp() { # same_but_stamp <file> <file> <allowed byte positions>
  local diff
  diff=$(cmp -l "$1" "$2" 2>&1 | awk '{ print $1 }' | tr '\n' ' ')
  for b in $diff; do
    case " $3 " in *" $b "*) ;; *) echo "byte $b differs" && return 1 ;; esac
  done
  [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ]
}
header_bytes="6 7 8 9 10 11 12 13 14 15"
relative_bytes="3 4 5 6 7 8"

round_trip() { # round_trip <what> <vzsample options>
  local what=$1 dir="$work/$1"
  mkdir -p "$dir/a" "$dir/b"
  "$build/vzsample" "${@:2}" "$dir/a" >/dev/null
  (cd "$dir/a" && "$build/vzgedcom" -o ../family.ged)
  (cd "$dir/b" && "$build/vzgedcom" --import ../family.ged --report ../report.csv) 2>"$dir/err"
  local status=$?
  check "$what: the import carries everything (exit 0: $(cat "$dir/err"))" test "$status" = 0
  check "$what: the report holds its header row alone" \
    test "$(cat "$dir/report.csv")" = $'record,tag,what,why\r'
  check "$what: the NAME file comes back" \
    same_but_stamp "$dir/a/NAME.DAT" "$dir/b/NAME.DAT" "$header_bytes"
  check "$what: the MISC file comes back" \
    same_but_stamp "$dir/a/MISC.DAT" "$dir/b/MISC.DAT" "$header_bytes"
  check "$what: the RELATIVE file comes back" \
    same_but_stamp "$dir/a/RELATIVE.DAT" "$dir/b/RELATIVE.DAT" "$relative_bytes"
  for f in NAME MISC RELATIVE; do
    "$build/vzdump" "$dir/a/$f.DAT" | sed 1d | grep -v -e '^file stamp' -e '^update date' >"$dir/a.$f"
    "$build/vzdump" "$dir/b/$f.DAT" | sed 1d | grep -v -e '^file stamp' -e '^update date' >"$dir/b.$f"
  done
  check "$what: vzdump reads the same persons" cmp -s "$dir/a.NAME" "$dir/b.NAME"
  check "$what: vzdump reads the same marriages" cmp -s "$dir/a.MISC" "$dir/b.MISC"
  check "$what: vzdump reads the same trees" cmp -s "$dir/a.RELATIVE" "$dir/b.RELATIVE"
}
round_trip "the sample family"
round_trip "the large sample" --large

# Refusals.
dir="$work/refuse"
mkdir -p "$dir"
cp "$work/the sample family/family.ged" "$dir/family.ged"
(cd "$dir" && "$build/vzgedcom" --import family.ged) 2>/dev/null
(cd "$dir" && cp NAME.DAT NAME.first && "$build/vzgedcom" --import family.ged) 2>"$dir/err"
status=$?
check "an existing file is not replaced without --force: exit 1 ($(cat "$dir/err"))" \
  test "$status" = 1 -a "$(cat "$dir/err")" = \
  "vzgedcom: NAME.DAT is there already (--force replaces it)"
check "... and it is as it was" cmp -s "$dir/NAME.DAT" "$dir/NAME.first"
(cd "$dir" && "$build/vzgedcom" --import family.ged --force --name family.ged) 2>"$dir/err"
status=$?
check "the NAME file may not be the GEDCOM file read: exit 1" \
  test "$status" = 1 -a "$(cat "$dir/err")" = "vzgedcom: family.ged is the GEDCOM file read"
printf 'not a GEDCOM file\n' >"$dir/bad.ged"
mkdir "$dir/empty"
(cd "$dir/empty" && "$build/vzgedcom" --import ../bad.ged) 2>"$dir/err"
status=$?
check "a file that is no GEDCOM file: exit 3, nothing written ($(cat "$dir/err"))" \
  test "$status" = 3 -a -z "$(ls -A "$dir/empty")"
mkdir "$dir/none"
(cd "$dir/none" && "$build/vzgedcom" --import ../family.ged --report report.csv \
  --relative-file missing/RELATIVE.DAT) 2>"$dir/err"
status=$?
check "a file that cannot be written: exit 1, and none of the files nor the report is there ($(cat "$dir/err"))" \
  test "$status" = 1 -a -z "$(ls -A "$dir/none")"
(cd "$dir/empty" && "$build/vzgedcom" --import ../family.ged --carrier family.blk) 2>/dev/null
check "--carrier writes a common block naming the three files" \
  test "$("$build/vzcommon" print "$dir/empty/family.blk" | grep -c -E 'NAME.DAT|MISC.DAT|RELATIVE.DAT')" = 3
check "... which the companions take" \
  bash -c "cd '$dir/empty' && '$build/vzgedcom' --common family.blk -o again.ged"

# A real family: the example tree of Debian's gramps.
example=$(dpkg -L gramps 2>/dev/null | grep -m1 '/example\.gramps$')
if ! command -v gramps >/dev/null || [ -z "$example" ]; then
  echo "the gramps example tree: skipped, gramps is missing (scripts/setup-packages test)"
  finish "GEDCOM import"
  exit
fi
dir="$work/example"
mkdir -p "$dir/files" "$dir/home1" "$dir/home2"
HOME="$dir/home1" gramps -y -i "$example" -e "$dir/example.ged" >"$dir/export.log" 2>&1
check "gramps exports its example tree" test -s "$dir/example.ged"
(cd "$dir/files" && "$build/vzgedcom" --import ../example.ged --report ../report.csv) \
  2>"$dir/err"
status=$?
check "the example tree imports, with what it cannot hold reported: exit 4 ($(cat "$dir/err"))" \
  test "$status" = 4
check "the summary counts the persons, marriages and trees" \
  grep -qE '^vzgedcom: [0-9]+ persons, [0-9]+ marriages, [0-9]+ trees; not carried or changed: .*places [0-9]+.*sources [0-9]+' "$dir/err"
check "the report names a transliterated name" \
  grep -q ',NAME,transliterated,' "$dir/report.csv"
runs() { (cd "$dir/files" && "$@") >"$dir/out" 2>&1; }
check "vzindex makes an index of it" runs "$build/vzindex" --quiet
check "vzlist lists it" runs "$build/vzlist" -o list.txt
check "vzchart draws its first tree" runs "$build/vzchart" --tree 1 -o chart.pdf
# Its largest trees in each layout, held to the checks of the sample's
# charts (every person once in full, no overlap, no line through a box,
# each child under its parent, the SVG, the poster and the register).
"$build/vzdump" "$dir/files/RELATIVE.DAT" >"$dir/relative.dump"
for t in 0 1 2; do
  for layout in rows columns wrapped; do
    out=$dir/chart-$t-$layout
    (cd "$dir/files" && "$build/vzchart" --tree $t --layout $layout -o "$out.json" &&
      "$build/vzchart" --tree $t --layout $layout -o "$out.svg" &&
      "$build/vzchart" --tree $t --layout $layout --poster --force -o "$out.pdf" &&
      "$build/vzchart" --tree $t >"$out.txt") >/dev/null 2>&1 &&
      pdftotext -bbox "$out.pdf" "$out.html" 2>/dev/null
    check "vzchart draws tree $t of it in $layout, as the checks of the chart want" \
      python3 "$here/../chart/check_chart.py" $t "$dir/relative.dump" "$out.json" "$out.svg" \
      "$out.html" "$out.html" "$out.txt" $layout
  done
done
runs "$build/vzcheck"
status=$?
check "vzcheck reads it (exit 0 or 1: $status)" test "$status" -le 1
check "vzindex makes a relative index of it" runs "$build/vzindex" --families --quiet
# The program itself on it, in an 80x25 tmux pane: F3 makes a sorted index
# and F4 lists the family to LPT1:, which a variable sends to a file.
if command -v tmux >/dev/null; then
  "$build/vzcommon" defaults | sed 's|^file 0 .*|file 0 "LPT1:"|' |
    "$build/vzcommon" write - "$dir/common.blk"
  rm -f "$dir/files/INDEX.DAT"
  export TMUX_TMPDIR="$work"
  tx() { tmux -L "zzimport$$" -f /dev/null "$@"; }
  pane_shows() {
    local i
    for i in $(seq 400); do
      tx capture-pane -p -t zz 2>/dev/null | grep -qF -- "$1" && return 0
      sleep 0.05
    done
    tx capture-pane -p -t zz | sed 's/^/  | /'
    return 1
  }
  tx new-session -d -s zz -x 80 -y 25 \
    "cd '$dir/files' && VORUZAZ_COMMON='$dir/common.blk' VORUZAZ_LPT1='$dir/printer.out' PATH=/usr/bin:/bin TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  tx set -g escape-time 0
  tx set -g status off
  check "the program shows the imported family" pane_shows "Family File INDEX Program"
  tx send-keys -t zz F3
  pane_shows "Select:" >/dev/null
  tx send-keys -t zz 1
  pane_shows "Substitute" >/dev/null
  tx send-keys -t zz n
  check "F3 makes its INDEX file" pane_shows "Process Complete at "
  tx send-keys -t zz Enter
  tx send-keys -t zz F4
  pane_shows "ENTER  (1)SCREEN  (2)PRINTER" >/dev/null
  tx send-keys -t zz 2
  check "F4 lists it to the end" pane_shows "END of REPORT..."
  persons=$(sed -n 's/^vzgedcom: \([0-9]*\) persons.*/\1/p' "$dir/err")
  listed=$(grep -ac '' "$dir/printer.out")
  check "the listing holds a line for each of its $persons persons ($listed lines)" \
    test "$listed" -gt "$persons"
  tx kill-server 2>/dev/null
fi
(cd "$dir/files" && "$build/vzgedcom" -o ../back.ged) 2>/dev/null
HOME="$dir/home2" gramps -y -i "$dir/back.ged" -e "$dir/back2.ged" >"$dir/import.log" 2>&1
check "gramps imports the export of the imported files without an error" \
  grep -aq 'GEDCOM import report: No errors detected' "$dir/import.log"
check "gramps holds the same persons, names, years, marriages and links, apart from the report" \
  python3 "$here/check_import.py" "$dir/example.ged" "$dir/report.csv" "$dir/back2.ged"

finish "GEDCOM import"
