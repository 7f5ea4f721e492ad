#!/usr/bin/env bash
# vzgedcom's export read back by programs nobody here wrote: the genealogy
# program gramps imports it headless (its report must say "No errors
# detected") and exports it again as CSV and GEDCOM, which check_export.py
# compares with vzdump's reading of the NAME, MISC and RELATIVE files; the
# Perl GEDCOM module validates it against the 5.5.1 grammar (validate.pl).
# Run on the sample family and on the awkward family (awkward_family.cc);
# also: two exports are the same bytes apart from the header's date, and a
# missing RELATIVE file gives a valid export without descent.
# Usage: gedcom_test.sh <build dir> [folder of a family instead of those two]
# Exit 77 (skipped) when gramps or the Perl module is not installed
# (scripts/setup-packages test installs them).
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../checks.sh"
if ! command -v gramps >/dev/null || ! perl -MGedcom -e 1 2>/dev/null; then
  echo "skipped: gramps or libgedcom-perl is missing (scripts/setup-packages test)"
  exit 77
fi
export LC_ALL=C.UTF-8 LANG=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# import <export> <prefix>: gramps imports the file into a fresh tree and
# exports <prefix>.csv and <prefix>.ged; ok when its report finds no error.
import() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  HOME=$home gramps -y -i "$1" -e "$2.csv" -e "$2.ged" >"$2.log" 2>&1
  if grep -aq 'GEDCOM import report: No errors detected' "$2.log"; then
    return 0
  fi
  grep -a -o 'GEDCOM import report.*' "$2.log" | head -5
  return 1
}

# family <what> <folder> <status> <warnings>: exports the family in
# <folder> and puts the export through both programs; <status> and the
# text on standard error are what vzgedcom must give.
family() {
  local what=$1 dir=$2 want_status=$3 want_err=$4 status
  (cd "$dir" && "$build/vzgedcom" -o family.ged) 2>"$work/err"
  status=$?
  check "$what: exit status $want_status ($(head -3 "$work/err"))" \
    test "$status" = "$want_status" -a "$(cat "$work/err")" = "$want_err"
  for f in NAME MISC RELATIVE; do "$build/vzdump" "$dir/$f.DAT" >"$work/$f.dump"; done
  check "$what: the Perl GEDCOM module finds the export valid" \
    "$here/validate.pl" "$dir/family.ged"
  check "$what: gramps imports it without an error" import "$dir/family.ged" "$work/back"
  check "$what: gramps holds every person, marriage and parent-child pair of the files" \
    python3 "$here/check_export.py" "$dir/family.ged" "$work/back.csv" "$work/back.ged" \
    "$work/NAME.dump" "$work/MISC.dump" "$work/RELATIVE.dump"
}

if [ $# -ge 2 ]; then
  family "$2" "$2" "${3:-0}" ""
  finish "GEDCOM"
  exit
fi

mkdir "$work/sample" "$work/awkward"
"$build/vzsample" "$work/sample" >/dev/null
"$build/gedcom_awkward_family" "$work/awkward"

family "the sample family" "$work/sample" 0 ""
family "the awkward family" "$work/awkward" 4 \
  "vzgedcom: person 1, death: the month 13 is outside 1 to 12; only the year 1870 is exported, the date as recorded in a note
vzgedcom: person 4, death: the month 13 is outside 1 to 12; only the year 1890 is exported, the date as recorded in a note
vzgedcom: marriage 3: the month 13 is outside 1 to 12; only the year 1850 is exported, the date as recorded in a note
vzgedcom: marriage 5: spouse 99 is no person of the NAME file; left out of the family"

# child_of <family> <person>: gramps' GEDCOM of the last import has the
# person as a child of that family.
child_of() {
  tr -d '\r' <"$work/back.ged" | awk -v fam="0 @$1@ FAM" -v chil="1 CHIL @$2@" \
    '/^0 / { in_fam = ($0 == fam) } in_fam && $0 == chil { found = 1 } END { exit !found }'
}
check "the awkward family: the remarried mother's son born 1815 is of her marriage of 1812" \
  child_of F0005 I0016
check "the awkward family: her daughter born 1826 is of her marriage of 1820" \
  child_of F0007 I0005
check "the awkward family: a month of 13 keeps the recorded date in a note" \
  grep -aqx $'2 NOTE Date recorded in the NAME file as year 1890, month 13, day 12; the month is outside 1 to 12, so only the year is exported\r' \
  "$work/awkward/family.ged"

# gramps' check of the data finds no child under a marriage made after its
# birth or to a mother not yet born, and no child with two families; what
# it still finds of mothers too young is a marriage that vzcheck reports as
# made before the bride's birth (the sample holds such faults on purpose).
verify() {
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  HOME=$home gramps -y -C check -i "$work/sample/family.ged" -a tool -p name=verify \
    >"$work/verify.log" 2>&1 || return 1
  grep -aq 'Cleaning up' "$work/verify.log" || return 1
  (cd "$work/sample" && "$build/vzcheck") >"$work/check.txt"
  local bad=0 f m
  if grep -aq 'Multiple parents' "$work/verify.log"; then
    grep -a 'Multiple parents' "$work/verify.log" | head -3
    bad=1
  fi
  for f in $(grep -aE '^[EW]: (Unborn mother|Young mother),' "$work/verify.log" |
    sed -E 's/.*Family: F0*([0-9]+),.*/\1/' | sort -u); do
    m=$f
    if ! grep -aqE "married-before-birth +marriage $m on " "$work/check.txt"; then
      grep -aE "(Unborn|Young) mother, Family: F0*$m," "$work/verify.log"
      bad=1
    fi
  done
  return $bad
}
check "the sample family: gramps finds no unborn or young mother the files do not give, and no child with two families" \
  verify

# The same files give the same bytes, apart from the header's DATE and TIME;
# standard output gets the same as -o.
headless() { grep -av -e '^1 DATE ' -e '^2 TIME ' -e '^1 FILE ' "$1"; }
mkdir "$work/again"
(cd "$work/sample" && "$build/vzgedcom" -o "$work/again/family.ged")
(cd "$work/sample" && "$build/vzgedcom") >"$work/stdout.ged"
check "two exports of the same files are the same bytes but for the header's date" \
  cmp -s <(headless "$work/sample/family.ged") <(headless "$work/again/family.ged")
check "standard output gets the same export" \
  cmp -s <(headless "$work/sample/family.ged") <(headless "$work/stdout.ged")
check "the export names its file in the header" \
  grep -aqx $'1 FILE family.ged\r' "$work/sample/family.ged"

# --private: the living by the rule read straight from the NAME file
# (tests/site/living.py) are "Living" without a date, and gramps imports it.
(cd "$work/sample" && "$build/vzgedcom" --private -o "$work/private.ged")
check "--private: exit status 0" test $? = 0
python3 "$here/../site/living.py" "$work/sample/NAME.DAT" >"$work/living"
leaked=""
while read -r p date; do
  [ -n "$date" ] && grep -aq "^[0-9] DATE $date"$'\r'"\$" "$work/private.ged" && leaked="$leaked $p"
done <"$work/living"
check "--private: no birth date of a living person is in the export${leaked:+ (of$leaked)}" \
  test -z "$leaked"
check "--private: the living are Living without dates, everyone else and every link as without it" \
  python3 "$here/check_private.py" "$work/private.ged" "$work/sample/family.ged" "$work/living"
check "--private: the Perl GEDCOM module finds the export valid" "$here/validate.pl" "$work/private.ged"
check "--private: gramps imports it without an error" import "$work/private.ged" "$work/private-back"

# Without a RELATIVE file: persons and marriages, no descent, and a warning.
mkdir "$work/no-trees"
cp "$work/sample/NAME.DAT" "$work/sample/MISC.DAT" "$work/no-trees/"
(cd "$work/no-trees" && "$build/vzgedcom" -o family.ged) 2>"$work/err"
check "a missing RELATIVE file: exit 4 and one warning" \
  test $? = 4 -a "$(cat "$work/err")" = \
  "vzgedcom: RELATIVE.DAT: no such file; the descent is left out"
check "a missing RELATIVE file: the export is valid" "$here/validate.pl" "$work/no-trees/family.ged"
check "a missing RELATIVE file: nobody is anyone's child" \
  test "$(grep -ac -e FAMC -e CHIL "$work/no-trees/family.ged")" = 0

finish "GEDCOM"
