#!/usr/bin/env bash
# vzfind and vzcheck as a user meets them: on the sample family (what its
# generator made impossible, and nothing else), and on copies of it changed
# byte by byte to break one rule each. The rules one by one, partial dates
# among them, are the unit tests' (search/family_check_test.cc).
# Usage: find_test.sh <build dir>
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../checks.sh"

"$build/vzsample" "$work/family" >/dev/null
in_family() { (cd "$work/$1" && shift && "$@"); }

# --- vzcheck on the sample family ---------------------------------------------
# What the generator makes impossible: outside spouses and first wives who
# died as children and are married all the same (married-after-death); a
# widower marrying again the year after such a wife died, before his second
# wife was born or when he was a child, and having children then
# (married-before-birth, married-young, parent-young); a child dying in its
# year of birth on an earlier day (death-before-birth); children born in the
# year after the father's death year, more than a year after his recorded
# day (born-after-father); children born after the death of their mother
# (born-after-mother: the first wife who died as a child, and a widower's
# children with his late wife's dates); persons whose death was not recorded
# (old-no-death); and the three strangers who belong to no family (no-tree).
# The parents judged are also the other parents: the spouse of the tree
# parent's marriage of the child's birth (so the child-brides count in
# parent-young too, as a warning where the dates do not decide).
in_family family "$build/vzcheck" >"$work/check.out" 2>"$work/check.err"
status=$?
check "vzcheck on the sample: exit 1 (findings), nothing on standard error" \
  test "$status" = 1 -a ! -s "$work/check.err"
expected_summary='by kind:
  death-before-birth        1 error
  married-before-birth      3 errors
  married-after-death      12 errors
  married-after-death       3 warnings
  married-young             5 errors
  parent-young             14 errors
  parent-young              6 warnings
  born-after-father         1 error
  born-after-father         1 warning
  born-after-mother         5 errors
  born-after-mother         2 warnings
  old-no-death             69 warnings
  no-tree                   3 warnings
125 findings: 41 errors, 84 warnings'
summary=$(sed -n '/^by kind:/,/ findings: /p' "$work/check.out")
check "the sample's findings by kind are what its generator made, first" \
  test "$summary" = "$expected_summary" -a "$(head -1 "$work/check.out")" = "by kind:"
[ "$summary" = "$expected_summary" ] || diff <(echo "$expected_summary") <(echo "$summary")
check "no-tree names the three strangers only" \
  test "$(grep -c '^warning no-tree' "$work/check.out")" = 3 \
  -a -n "$(grep 'person 630 (Elisabeth Åkesson, ID 1630) is in no tree' "$work/check.out")"
check "born after the mother's death: person 148, whose mother died in 1825" \
  test -n "$(grep '^error   born-after-mother    person 148 (Gustav Nuñez, ID 1148), born 15 JUN 1828: after the mother person 91 (Elisabeth Lindqvist, ID 1091) died 19 AUG 1825$' "$work/check.out")"
check "a parent the dates do not decide is judged with a warning that says so" \
  test -n "$(grep '^warning parent-young         person 57 (Dorothea Hartmann, ID 1057), born 5 MAY 1744: the parent person 56 (Åsa König, ID 1056), born 19 FEB 1749, was younger than 12 (a warning: the dates do not decide which marriage the child is of)$' "$work/check.out")"
check "a marked date makes a warning" \
  test -n "$(grep '^warning married-after-death  marriage 11 on 6 JUN 1764, after the death of person 36 (Greta Nuñez, ID 1036) 17 AUG 1742?$' "$work/check.out")"
check "no finding of a link between the files, a loop, a bad month or day" \
  test -z "$(grep -E ' (spouse-outside|marriage-outside|not-in-marriage|marriage-unnamed|own-ancestor|bad-month|bad-day|married-to-self|same-sex-marriage|duplicate) ' "$work/check.out")"
in_family family "$build/vzcheck" --csv >"$work/check.csv"
check "vzcheck --csv: a header and one row per finding" \
  test "$(head -1 "$work/check.csv")" = $'severity,kind,person,other,marriage,detail,person_id,other_id\r' \
  -a "$(wc -l <"$work/check.csv")" = 126
in_family family "$build/vzcheck" --greatest-age 400 --marriage-age 0 --parent-age 0 >"$work/limits.out"
# Left with a parent age of 0: the children born before a mother whom the
# dates do not decide.
check "the ages can be set" \
  test -z "$(grep -E ' (old-no-death|married-young) ' "$work/limits.out")" \
  -a -z "$(grep -E '^(error|warning) +parent-young ' "$work/limits.out" | grep -v 'the dates do not decide')"

# The errors before the warnings, each in the order of the rules; the marks
# explained once at the foot, as the findings show marked dates.
check "the errors come before the warnings" \
  test "$(grep -E '^(error|warning) ' "$work/check.out" | cut -c1-7 | uniq | tr -d ' ' | tr '\n' ' ')" = "error warning "
check "the marks are explained once, at the foot" \
  test "$(grep -c '^Marks after a date' "$work/check.out")" = 1 \
  -a "$(tail -2 "$work/check.out" | head -1)" = "Marks after a date: ? the date's first mark, ! its second, @ both, as the"
check "vzcheck --csv: the ID numbers of the person and the other person last" \
  test -n "$(grep $'^error,born-after-mother,148,91,0,".*",1148,1091\r$' "$work/check.csv")"
# Rules left out or taken alone: what is left, the summary saying so.
for c in "--skip old-no-death|56 findings: 41 errors, 15 warnings (left out: old-no-death)|old-no-death" \
  "--skip old-no-death,no-tree,parent-young|33 findings: 27 errors, 6 warnings (left out: parent-young, old-no-death, no-tree)|old-no-death|no-tree|parent-young" \
  "--only no-tree,born-after-mother|10 findings: 5 errors, 5 warnings (only born-after-mother, no-tree)|death-before-birth|married-after-death|parent-young|old-no-death"; do
  IFS='|' read -r rules total gone <<<"$c"
  in_family family "$build/vzcheck" $rules >"$work/rules.out"
  check "vzcheck $rules: exit 1, the summary first, without the rules left out" \
    test "$?" = 1 -a "$(grep ' findings: ' "$work/rules.out")" = "$total" \
    -a "$(head -1 "$work/rules.out")" = "by kind:" \
    -a -z "$(grep -E "^(error|warning) +($gone) |^  ($gone) " "$work/rules.out")"
done
in_family family "$build/vzcheck" --only no-tree >"$work/rules.out"
check "findings without a marked date: no foot on the marks" \
  test -z "$(grep '^Marks' "$work/rules.out")" -a "$(tail -1 "$work/rules.out" | cut -c1-16)" = "warning no-tree "
in_family family "$build/vzcheck" --only bad-day,bad-month >"$work/rules.out"
check "vzcheck --only rules the sample keeps: exit 0, no findings" \
  test "$?" = 0 -a "$(cat "$work/rules.out")" = "no findings (only bad-month, bad-day)"
in_family family "$build/vzcheck" --csv --only no-tree >"$work/rules.csv"
check "vzcheck --csv --only no-tree: the header and the three strangers" \
  test "$(wc -l <"$work/rules.csv")" = 4 -a "$(cut -d, -f2 "$work/rules.csv" | sort -u | tr -d '\r' | tr '\n' ' ')" = "kind no-tree "

# --- vzcheck on copies made to break one rule -----------------------------------
# poke <dir> <file> <offset> <bytes>: writes the bytes (printf escapes) there.
poke() { printf "$4" | dd of="$work/$1/$2" bs=1 seek="$3" conv=notrunc status=none; }
broken() {
  rm -rf "$work/$1" && cp -r "$work/family" "$work/$1"
}
# Person 1 (record 2, bytes 100-199): born 27 MAY 1703, marriage 1 with
# person 2 (a woman).
broken death
poke death NAME.DAT 144 '\xA4\x06\x00\x00'  # died 1700
in_family death "$build/vzcheck" >"$work/death.out"
check "a death year before the birth: death-before-birth for person 1" \
  test -n "$(grep '^error   death-before-birth   person 1 (Wilhelm Lindqvist, ID 1001): died 1700, born 27 MAY 1703$' "$work/death.out")"
broken partial
poke partial NAME.DAT 144 '\xA7\x06\x00\x00'  # died 1703, the birth year alone
in_family partial "$build/vzcheck" >"$work/partial.out"
check "a death in the birth year, month unknown: no finding for person 1" \
  test -z "$(grep 'death-before-birth   person 1 ' "$work/partial.out")"
broken outside
poke outside NAME.DAT 115 '\xE7\x03'  # marriage 999
in_family outside "$build/vzcheck" >"$work/outside.out"
check "a marriage number beyond the MISC file: marriage-outside" \
  test -n "$(grep '^error   marriage-outside     person 1 (Wilhelm Lindqvist, ID 1001): marriage 999 is beyond' "$work/outside.out")"
broken women
poke women NAME.DAT 137 'F'
in_family women "$build/vzcheck" >"$work/women.out"
check "two women married: a warning that says so" \
  test -n "$(grep '^warning same-sex-marriage    marriage 1: person 1 (Wilhelm Lindqvist, ID 1001) and person 2 (Karin Fischer, ID 1002) are both women (a warning' "$work/women.out")"
broken month
poke month NAME.DAT 140 '\x14\x05'  # month 13, day 0
in_family month "$build/vzcheck" >"$work/month.out"
check "month 13: bad-month" \
  test -n "$(grep '^error   bad-month            person 1 (Wilhelm Lindqvist, ID 1001): birth month 13 (of 1300)$' "$work/month.out")"
broken norel
printf 'x' | dd of="$work/norel/RELATIVE.DAT" bs=1 seek=0 conv=notrunc status=none
in_family norel "$build/vzcheck" >"$work/norel.out" 2>"$work/norel.err"
check "a damaged RELATIVE file is a warning, and the tree rules are left out" \
  test -n "$(grep 'RELATIVE' "$work/norel.err")" -a -z "$(grep ' no-tree ' "$work/norel.out")"

# The first two persons alone (record counts of 2 and 1): Wilhelm Lindqvist
# and Karin Fischer, married in 1727; her death in 1712 taken off.
broken clean
poke clean NAME.DAT 3 '\x02\x00'
poke clean MISC.DAT 3 '\x01\x00'
poke clean NAME.DAT 244 '\x00\x00\x00\x00'
in_family clean "$build/vzcheck" --greatest-age 400 >"$work/clean.out" 2>"$work/clean.err"
check "a family that keeps every rule: exit 0, \"no findings\"" \
  test "$?" = 0 -a "$(cat "$work/clean.out")" = "no findings" -a ! -s "$work/clean.err"
in_family clean "$build/vzcheck" >"$work/clean.out"
check "... and both without a death date found old without --greatest-age" \
  test "$?" = 1 -a "$(sed -n 3p "$work/clean.out")" = "2 findings: 0 errors, 2 warnings"

broken shared
# Tree 1's root names tree 0's level-0 block (bytes 34-35 of record 3 into
# record 4): two trees sharing blocks, a loop for a walk that followed them.
dd if="$work/shared/RELATIVE.DAT" bs=1 skip=34 count=2 status=none |
  dd of="$work/shared/RELATIVE.DAT" bs=1 seek=46 conv=notrunc status=none
in_family shared timeout 20 "$build/vzcheck" >"$work/shared.out" 2>"$work/shared.err"
check "trees that share their blocks: exit 1, the tree left out with a warning, no hang" \
  test "$?" = 1 -a "$(cat "$work/shared.err")" = "vzcheck: RELATIVE file, tree 1 (root record 4): level 0, block header 8 is already a header, a root record or part of a level; the tree's descent is left out"
in_family shared timeout 20 "$build/vzfind" --person 1 >/dev/null 2>&1
check "vzfind on those trees: exit 0" test "$?" = 0
broken short
truncate -s 50000 "$work/short/NAME.DAT"
in_family short "$build/vzcheck" >"$work/short.out" 2>"$work/short.err"
check "persons the NAME file announces and does not hold: a warning, and no finding about them" \
  test "$?" = 1 -a "$(cat "$work/short.err")" = "vzcheck: persons 500 to 630: announced by the NAME file but not in it; left out" \
  -a -z "$(grep -E 'person (5[0-9][0-9]|6[0-3][0-9])\b' "$work/short.out")"

# Given names with a double blank inside ("Wilhelm  Anton" for person 1):
# taken whole, the run of blanks as one, in every companion.
broken names
poke names NAME.DAT 170 'Wilhelm  Anton'
in_family names "$build/vzcheck" >"$work/names.out"
check "vzcheck names person 1 with all his given names" \
  test -n "$(grep 'person 1 (Wilhelm Anton Lindqvist, ID 1001)' "$work/names.out")" \
  -a -z "$(grep 'person 1 (Wilhelm Lindqvist)' "$work/names.out")"
in_family names "$build/vzfind" Anton >"$work/names.out"
check "vzfind finds a given name after a double blank, and shows it" \
  test "$(head -1 "$work/names.out")" = "person 1: Wilhelm Anton Lindqvist (M), ID 1001"
in_family names "$build/vzfind" --csv --person 1 >"$work/names.csv"
check "vzfind --csv gives the given names whole" \
  test -n "$(grep '^1,1001,Lindqvist,Wilhelm Anton,' "$work/names.csv")"
in_family names "$build/vzgedcom" >"$work/names.ged"
check "vzgedcom exports the given names whole" \
  grep -aqx $'2 GIVN Wilhelm Anton\r' "$work/names.ged"

# --- vzfind on the sample family ---------------------------------------------
for name in Müller MULLER muller; do
  in_family family "$build/vzfind" "$name" >"$work/find.out"
  check "vzfind $name finds the Müllers, case and accents aside" \
    test "$(grep -c '^person [0-9]*: .* Müller (' "$work/find.out")" -gt 3 \
    -a "$(grep -c '^person ' "$work/find.out")" = "$(grep -c '^person [0-9]*: .* Müller (' "$work/find.out")"
done
# Finding no one: exit 1, nothing on standard output, and why on standard
# error.
for c in "--exact muller|no person's name matches \"muller\" exactly" \
  "Nobodyhere|no person's name matches \"Nobodyhere\"" \
  "--soundex Qzx|no person's name sounds like \"Qzx\" by American Soundex" \
  "--dm Qzx|no person's name sounds like \"Qzx\" by Daitch-Mokotoff Soundex" \
  "--person 99999|no person 99999: the NAME file holds persons 1 to 630" \
  "--id 99|no person has the ID number 99"; do
  in_family family "$build/vzfind" ${c%%|*} >"$work/find.out" 2>"$work/find.err"
  check "vzfind ${c%%|*} finds no one: exit 1, said on standard error" \
    test "$?" = 1 -a ! -s "$work/find.out" -a "$(cat "$work/find.err")" = "vzfind: ${c#*|}"
done
in_family short "$build/vzfind" --person 600 >"$work/find.out" 2>"$work/find.err"
check "vzfind --person of a record the NAME file lacks: exit 1, said so" \
  test "$?" = 1 -a "$(tail -1 "$work/find.err")" = "vzfind: no person 600: the NAME file announces it but does not hold it"
# The marks explained at the foot, only when a person shown has a marked date
# (Greta Nuñez, 36: both dates marked ?).
in_family family "$build/vzfind" --person 36 >"$work/find.out"
check "vzfind: a marked date, the marks explained at the foot" \
  test "$(sed -n 2p "$work/find.out")" = "  born 10 NOV 1739?, died 17 AUG 1742?" \
  -a "$(tail -2 "$work/find.out")" = "Marks after a date: ? the date's first mark, ! its second, @ both, as the
NAME file keeps them; what they stand for is up to the family's records."
in_family family "$build/vzfind" --person 1 >"$work/find.out"
check "vzfind: no marked date, no foot" test -z "$(grep '^Marks' "$work/find.out")"
in_family family "$build/vzfind" --csv --person 36 >"$work/find.csv"
check "vzfind --csv: no foot" test "$(wc -l <"$work/find.csv")" = 2
in_family family "$build/vzfind" --sounds-like Maier >"$work/find.out"
check "vzfind --sounds-like Maier finds Meyer" test -n "$(grep '^person [0-9]*: .* Meyer (' "$work/find.out")"
in_family family "$build/vzfind" --soundex Maier >"$work/find.out"
check "vzfind --soundex Maier finds Meyer" test -n "$(grep '^person [0-9]*: .* Meyer (' "$work/find.out")"
in_family family "$build/vzfind" "Lindqvist, Wilhelm" >"$work/find.out"
check "vzfind \"Lindqvist, Wilhelm\": surname and given names" \
  test "$(head -3 "$work/find.out")" = "person 1: Wilhelm Lindqvist (M), ID 1001
  born 27 MAY 1703, died -
  marriage 1 on 12 MAR 1727 to 2 Karin Fischer, ID 1002"
in_family family "$build/vzfind" "wilhelm lindqvist" >"$work/find2.out"
check "the words in any order find the same" cmp -s "$work/find.out" "$work/find2.out"
in_family family "$build/vzfind" --id 1003 >"$work/find.out"
check "vzfind --id 1003: person 3 with marriage, children and tree" \
  test "$(grep -c '^person ' "$work/find.out")" = 1 -a -n "$(grep '^  child 16 Georg Müller, ID 1016$' "$work/find.out")" \
  -a -n "$(grep '^  trees 1$' "$work/find.out")"
in_family family "$build/vzfind" --csv --person 2 >"$work/find.csv"
check "vzfind --csv --person 2: the mother of her marriage's children" \
  test "$(sed -n 2p "$work/find.csv")" = $'2,1002,Fischer,Karin,F,1705,2 FEB 1712,1 12 MAR 1727,1,,11;12;13;14;15,\r'
# Person 64 married in 1774 and again in AUG 1795: his son born 1775 is of
# the first marriage, and his record names the second.
in_family family "$build/vzfind" --person 120 >"$work/find.out"
check "vzfind shows the mother of the marriage of the child's birth" \
  test -n "$(grep '^  parent 87 Renée Svensson, ID 1087 (marriage 35 of 64)$' "$work/find.out")"
in_family family "$build/vzfind" --person 57 >"$work/find.out"
check "vzfind says where the dates do not decide the other parent" \
  test -n "$(grep '^  parent 56 Åsa König, ID 1056 (marriage 19 of 20; the dates do not decide which marriage)$' "$work/find.out")"

# --- vzindex --collate ----------------------------------------------------------
cp -r "$work/family" "$work/sorted"
vl() { in_family sorted "$build/vzlist" --csv | awk -F, 'NR > 1 { print $3 }' | uniq | tr '\n' '|'; }
in_family sorted "$build/vzindex" --quiet --keys surname:20,given:30
cp "$work/sorted/INDEX.DAT" "$work/plain.idx"
check "without --collate the surnames go by their byte codes" \
  test "$(vl)" = "Berg|Brändström|Eriksson|Fischer|Garçon|González|Hansen|Hartmann|Jäger|König|Larsen|Lindqvist|Léger|Meyer|Müller|Nuñez|Olsen|Petersen|Schmidt|Straßer|Svensson|Vandermeulen-Desmets|Wagner|Weber|de la Cruz|Åkesson|Öberg|"
for lang in sv de en fr; do
  in_family sorted "$build/vzindex" --quiet --collate "$lang" --keys surname:20,given:30
  check "vzindex --collate $lang: in ICU's order for $lang, surname, given names, ID" \
    "$build/collated_order_check" "$lang" "$work/sorted/NAME.DAT" "$work/sorted/INDEX.DAT"
  # The header is 14 bytes and the key list of three entries, 2 bytes each.
  check "vzindex --collate $lang: the same header and length as without it" \
    test "$(head -c 20 "$work/sorted/INDEX.DAT" | od -An -tx1)" = "$(head -c 20 "$work/plain.idx" | od -An -tx1)" \
    -a "$(wc -c <"$work/sorted/INDEX.DAT")" = "$(wc -c <"$work/plain.idx")"
  case $lang in
  sv) check "Swedish: de la Cruz with the Ds, Åkesson and Öberg after Weber" \
    test "$(vl)" = "Berg|Brändström|de la Cruz|Eriksson|Fischer|Garçon|González|Hansen|Hartmann|Jäger|König|Larsen|Léger|Lindqvist|Meyer|Müller|Nuñez|Olsen|Petersen|Schmidt|Straßer|Svensson|Vandermeulen-Desmets|Wagner|Weber|Åkesson|Öberg|" ;;
  de) check "German: Åkesson with the As, Öberg with the Os" \
    test "$(vl)" = "Åkesson|Berg|Brändström|de la Cruz|Eriksson|Fischer|Garçon|González|Hansen|Hartmann|Jäger|König|Larsen|Léger|Lindqvist|Meyer|Müller|Nuñez|Öberg|Olsen|Petersen|Schmidt|Straßer|Svensson|Vandermeulen-Desmets|Wagner|Weber|" ;;
  esac
done
"$build/collated_order_check" sv "$work/sorted/NAME.DAT" "$work/plain.idx" 2>/dev/null
check "the order check sees a byte-ordered index as out of order (exit 1)" test "$?" = 1
in_family sorted "$build/vzindex" --quiet --keys surname:20,given:30
check "without --collate the INDEX file is again the byte-ordered one" \
  cmp -s "$work/sorted/INDEX.DAT" "$work/plain.idx"
in_family sorted "$build/vzindex" --quiet --collate sv --keys surname:3:d,given:1
check "--collate with short and descending segments stays in ICU's reverse order for the surname" \
  test "$(vl | cut -d'|' -f1-3)" = "Öberg|Åkesson|Weber"
in_family sorted "$build/vzindex" --quiet --collate sv --substitute --keys surname:20,given:30
check "--collate with the husbands' surnames: an INDEX file is written" \
  test "$?" = 0 -a -s "$work/sorted/INDEX.DAT"
in_family sorted "$build/vzindex" --collate sv --generations >/dev/null 2>"$work/err"
check "--collate is for a sorted index: exit 2" \
  test "$?" = 2 -a "$(head -1 "$work/err")" = "vzindex: --keys, --substitute and --collate are for a sorted index"

finish find
