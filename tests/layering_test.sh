#!/usr/bin/env bash
# The folders form layers, and a file may include headers of its own folder
# and of the folders below it only:
#
#   platform <- base <- files <- forms, listing, indexgen <- panel
#            <- indexform, listform <- frame <- tools <- doubles <- benchmarks
#
# listing (the listing's engine) and indexgen (index creation's engine),
# over the files alone, stand beside forms; indexform (the F3 command on the
# form) and listform (the F4 command on the form) side by side above the
# panel. Folders of one rank include nothing of each other; so do files, pdf
# (the PDF pages, which know cairo and no data file) and collation (ICU, for
# the commands that name it).
# The test doubles (doubles/) stand above every product folder: no product
# code includes one. Tests sit on top: a test file (*_test.cc, or a header
# with "test" in its name) may also include the tools library and the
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
    forms | listing | indexgen) echo 3 ;;
    panel) echo 4 ;;
    indexform | listform) echo 5 ;;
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
    if [ "$is_test" = 1 ] && { [ "$to" = tools ] || [ "$to" = doubles ]; }; then continue; fi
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
