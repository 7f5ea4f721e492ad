#!/usr/bin/env bash
# vzsite's site as its readers meet it: opened from the disk in Debian's
# chromium, headless, driven by puppeteer-core (browser_check.mjs) with
# axe-core for accessibility and html-validate for HTML5, all from the npm
# registry (package.json, installed once into the build folder). The small
# family of site_family.cc is held against vzfind (the Müllers, Maier by
# sound, a person's parents, spouses and children); the print style gives
# one page for a person (pdfinfo); the sample's surnames stand in the
# browser's own ICU order of English and Swedish. Also: the sample's site is
# the same bytes when written twice, --private leaves no date or name of the
# living in any file (the sample's living read from its NAME file by
# living.py), and a folder vzsite did not write is never replaced.
# Usage: site_test.sh <build dir>
# Exit 77 (skipped) when chromium, node, npm or pdfinfo is missing, or the
# npm packages cannot be had.
set -u
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../checks.sh"
for tool in chromium node npm pdfinfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup-packages test)"
    exit 77
  fi
done
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset VORUZAZ_COMMON SOURCE_DATE_EPOCH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The npm packages, once per lock file, into the build folder.
modules="$build/site-npm"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" ||
  [ ! -d "$modules/node_modules" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$here/package.json" "$here/package-lock.json" "$modules/"
  if ! (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund >"$work/npm.log" 2>&1); then
    cat "$work/npm.log"
    rm -rf "$modules"
    echo "skipped: the npm packages could not be installed"
    exit 77
  fi
fi
cp "$here/browser_check.mjs" "$modules/"

mkdir -p "$work/fam" "$work/sample"
"$build/site_family" "$work/fam"
"$build/vzsample" "$work/sample" >/dev/null
files() { echo --name "$1/NAME.DAT" --misc "$1/MISC.DAT" --relative-file "$1/RELATIVE.DAT"; }
# shellcheck disable=SC2046
fam=$(files "$work/fam")
# shellcheck disable=SC2086
"$build/vzsite" $fam -o "$work/site" --title "The Müller family"
check "the small family's site is written" test -f "$work/site/index.html"

# What vzfind says, for the browser to hold the site against.
persons() { sed -n 's/^person \([0-9]*\):.*/\1/p' | paste -sd, -; }
# shellcheck disable=SC2086
muller=$("$build/vzfind" $fam muller | persons)
# shellcheck disable=SC2086
maier=$("$build/vzfind" $fam --dm Maier | persons)
person=3
# shellcheck disable=SC2086
"$build/vzfind" $fam --person $person >"$work/person.txt"
list() { sed -n "$1" "$work/person.txt" | paste -sd, -; }
parents=$(list 's/^  parent \([0-9]*\) .*/\1/p')
spouses=$(list 's/^  marriage [0-9]* .*to \([0-9]*\) .*/\1/p')
children=$(list 's/^  child \([0-9]*\) .*/\1/p')
names=""
for p in 1 2 3 4 5 6 7 8 9; do
  # shellcheck disable=SC2086
  n=$("$build/vzfind" $fam --person $p | sed -n "s/^person $p: \(.*\) ([A-Z?]*), ID .*/\1/p")
  names="$names${names:+,}\"$p\": $(printf '%s' "$n" | python3 -c 'import json,sys; print(json.dumps(sys.stdin.read()))')"
done
cat >"$work/expect.json" <<JSON
{"muller": [$muller], "maier_dm": [$maier], "person": $person,
 "links": {"parents": [$parents], "spouses": [$spouses], "children": [$children]},
 "names": {$names}, "markup": 6, "tree": 0, "box": 8}
JSON
check "vzfind finds the Müllers and, by sound, Maier's namesakes" \
  test -n "$muller" -a -n "$maier" -a -n "$parents" -a -n "$spouses" -a -n "$children"

mkdir -p "$work/pdf"
# shellcheck disable=SC2046
"$build/vzsite" $(files "$work/sample") -o "$work/sample-en" 2>/dev/null
# shellcheck disable=SC2046
"$build/vzsite" $(files "$work/sample") --collate sv -o "$work/sample-sv" 2>/dev/null
if SORTED="$work/sample-en:en $work/sample-sv:sv" \
  node "$modules/browser_check.mjs" "$work/site" "$work/expect.json" "$work/pdf"; then
  ok "the site in the browser"
else
  not_ok "the site in the browser"
fi
for pdf in "$work"/pdf/person-*.pdf; do
  pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  check "$(basename "$pdf") prints on one page" test "$pages" = 1
done

# Every page valid HTML5, the sample's too.
# shellcheck disable=SC2046
"$build/vzsite" $(files "$work/sample") -o "$work/sample-site" 2>/dev/null
if (cd "$modules" && node_modules/.bin/html-validate --config "$here/htmlvalidate.json" \
  "$work"/site/*.html "$work"/site/*/*.html "$work"/sample-site/index.html \
  "$work"/sample-site/t/*.html "$work"/sample-site/n/*.html \
  "$work"/sample-site/p/1*.html); then
  ok "the pages are valid HTML5"
else
  not_ok "the pages are valid HTML5"
fi

# The same files, the same bytes.
# shellcheck disable=SC2046
SOURCE_DATE_EPOCH=1700000000 "$build/vzsite" $(files "$work/sample") -o "$work/again1" 2>/dev/null
# shellcheck disable=SC2046
SOURCE_DATE_EPOCH=1700000000 "$build/vzsite" $(files "$work/sample") -o "$work/again2" 2>/dev/null
check "the sample's site written twice is the same bytes" diff -r "$work/again1" "$work/again2"
check "the date of writing is SOURCE_DATE_EPOCH's" grep -q "written on 2023-11-14" "$work/again1/index.html"

# --private: Greta (born 15 FEB 1990) and Paul (born 10 OCT 1925) have no
# death date and are under 100 on the update date (1 JUN 2020); Otto (1900)
# is over it.
# shellcheck disable=SC2086
"$build/vzsite" $fam --private -o "$work/private"
check "--private leaves no date of the living in any file" \
  bash -c "! grep -rEq '1990|1925|FEB 1990|OCT 1925' '$work/private'"
check "--private leaves no name of the living in any file" \
  bash -c "! grep -rEq 'Greta|Paul' '$work/private'"
check "the living are still linked, as \"Living\"" \
  grep -q '<a href="5.html">Living</a>' "$work/private/p/8.html"
check "a person over 100 is shown" grep -q "Otto" "$work/private/p/9.html"

# The sample under --private, against the rule read straight from its NAME
# file (living.py): each living person's page says "Living" without dates,
# the search has no entry for one, and no file holds a full birth date of
# one; nobody else is hidden.
# shellcheck disable=SC2046
"$build/vzsite" $(files "$work/sample") --private -o "$work/sample-private" 2>/dev/null
python3 "$here/living.py" "$work/sample/NAME.DAT" >"$work/living"
check "the sample has persons living by the rule" test -s "$work/living"
wrong=""
for page in "$work"/sample-private/p/*.html; do
  p=$(basename "$page" .html)
  if grep -q "^$p " "$work/living"; then
    grep -q '<h1>Living</h1>' "$page" && grep -q '<dt>Born</dt><dd>not recorded</dd>' "$page" &&
      grep -q '<dt>Died</dt><dd>not recorded</dd>' "$page" &&
      ! grep -q "^,\?\[$p," "$work/sample-private/search.js" || wrong="$wrong $p"
  elif grep -q '<h1>Living</h1>' "$page"; then
    wrong="$wrong $p"
  fi
done
check "--private hides exactly the sample's living${wrong:+ (wrong:$wrong)}" test -z "$wrong"
leaked=""
while read -r p date; do
  [ -n "$date" ] && grep -rqF "$date" "$work/sample-private" && leaked="$leaked $p"
done <"$work/living"
check "no file of the sample's private site holds a living person's birth date" test -z "$leaked"

# Only a site vzsite wrote is replaced, and only with --force.
mkdir -p "$work/mine"
echo keep >"$work/mine/letter.txt"
# shellcheck disable=SC2086
"$build/vzsite" $fam -o "$work/mine" 2>"$work/err"
check "a folder vzsite did not write is refused (exit 1)" test $? = 1
# shellcheck disable=SC2086
"$build/vzsite" $fam --force -o "$work/mine" 2>/dev/null
check "... with --force too, and left as it was" test $? = 1 -a "$(cat "$work/mine/letter.txt")" = keep
# shellcheck disable=SC2086
"$build/vzsite" $fam -o "$work/site" 2>/dev/null
check "a site is not replaced without --force (exit 1)" test $? = 1
echo old >"$work/site/left-over.txt"
# shellcheck disable=SC2086
"$build/vzsite" $fam --force -o "$work/site"
check "--force replaces the site whole" test $? = 0 -a ! -e "$work/site/left-over.txt" \
  -a -f "$work/site/index.html"
check "nothing is left beside it" test -z "$(find "$work" -maxdepth 1 -name 'site.new-*')"
cp -r "$work/fam" "$work/site/fam"
# shellcheck disable=SC2046
"$build/vzsite" $(files "$work/site/fam") --force -o "$work/site" 2>/dev/null
check "a site folder that holds the files read is not replaced" test $? = 1 -a -f "$work/site/fam/NAME.DAT"

finish site
