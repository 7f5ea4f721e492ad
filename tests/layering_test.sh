#!/usr/bin/env bash
# The folders form layers, and a file may include headers of its own folder
# and of the folders below it only:
#
#   platform <- base <- files, pdf, collation
#            <- forms, listing, indexgen, family, sample, dump
#            <- panel, gedcom, chart, search, cli <- indexform, listform, site
#            <- frame <- tools <- doubles <- benchmarks
#
# listing (the listing's engine) and indexgen (index creation's engine),
# over the files alone, stand beside forms; indexform (the F3 command on the
# form) and listform (the F4 command on the form) side by side above the
# panel. Files, pdf (the PDF pages, which know cairo and no data file) and
# collation (ICU, for the commands that name it) stand side by side too.
# The companions' folders: family (the family read once, over the files),
# sample (the sample family and the family writer), dump; over them gedcom,
# chart, search and cli (the command line every command shares); site over
# chart and search; tools/ holds the commands themselves. Folders of one
# rank include none of each other.
# The test doubles (doubles/) stand above every product folder: no product
# code includes one. Tests sit on top: a test file (*_test.cc, or a header
# with "test" in its name) may also include the sample family and the
# doubles. So may a fuzz target (*_fuzz.cc,
# never part of a folder's library): it is test code that drives its folder's
# reader with the sample family and the test doubles. Usage: layering_test.sh
# <root>. The files are those scripts/source-files lists, so no git checkout
# is needed.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

rank() {
  case $1 in
    platform) echo 0 ;;
    base) echo 1 ;;
    files | pdf | collation) echo 2 ;;
    forms | listing | indexgen | family | sample | dump) echo 3 ;;
    panel | gedcom | chart | search | cli) echo 4 ;;
    indexform | listform | site) echo 5 ;;
    frame) echo 6 ;;
    tools) echo 7 ;;
    doubles) echo 8 ;;
    benchmarks) echo 9 ;;
    *) echo -1 ;;
  esac
}

failures=0
while IFS= read -r file; do
  from=${file%%/*}
  from_rank=$(rank "$from")
  if [ "$from_rank" -lt 0 ]; then continue; fi
  is_test=0
  case ${file##*/} in *_test.cc | *_fuzz.cc | *test*.h) is_test=1 ;; esac
  while IFS= read -r target; do
    to=${target%%/*}
    [ "$to" = "$from" ] && continue
    to_rank=$(rank "$to")
    [ "$to_rank" -lt 0 ] && continue
    if [ "$is_test" = 1 ] && { [ "$to" = sample ] || [ "$to" = doubles ]; }; then continue; fi
    if [ "$to_rank" -ge "$from_rank" ]; then
      echo "upward include: $file includes $target"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(scripts/source-files .)

if [ "$failures" -gt 0 ]; then
  echo "$failures upward include(s)"
  exit 1
fi
echo "layering: no upward include"
