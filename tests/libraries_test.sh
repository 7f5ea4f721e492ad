#!/usr/bin/env bash
# The shared libraries each run loads, as the dynamic loader reports them
# (LD_DEBUG=files names every object it maps): cairo (for a PDF or a PNG),
# libcups (for a print job) and, in the chart, ICU (for the order of the
# index of names of a PDF of several pages) only in a run that needs them,
# so that a listing to a file or a chart in text starts as fast as a bare
# program; and a clear message, no output and no file lost, where the
# library cannot be loaded (a folder on LD_LIBRARY_PATH holds broken
# copies).
# Usage: libraries_test.sh <build dir>
set -u
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

mkdir "$work/data"
cd "$work/data" || exit 1
"$build/vzsample" . >/dev/null && "$build/vzindex" --quiet >/dev/null ||
  { not_ok "the sample family and its index are written" && finish "libraries"; }
# No spooler answers here: a print job fails after loading libcups.
export CUPS_SERVER="$work/no-spooler.sock"

# ICU's collation library, as the commands that link it name it.
icu=$(readelf -d "$build/vzfind" | grep -o 'libicui18n\.so\.[0-9]*' | head -n 1)
[ -n "$icu" ] || { not_ok "vzfind links ICU's libicui18n" && finish "libraries"; }

# loads <command> [args...]: the libraries (cairo, cups, icu) the run
# loaded, as "cairo cups", "cairo icu", "cairo", "icu" or "".
loads() {
  LD_DEBUG=files "$@" </dev/null >/dev/null 2>"$work/debug"
  local found=()
  grep -q "file=libcairo\.so\.2 \[[0-9]*\];  generating link map" "$work/debug" && found+=(cairo)
  grep -q "file=libcups\.so\.2 \[[0-9]*\];  generating link map" "$work/debug" && found+=(cups)
  grep -q "file=${icu//./\\.} \[[0-9]*\];  generating link map" "$work/debug" && found+=(icu)
  echo "${found[*]}"
}

# command|what it loads
cases=(
  "vzlist --version|"
  "vzlist -o LIST.TXT|"
  "vzlist --csv|"
  "vzlist --pdf -o LIST.PDF|cairo"
  "vzlist -o cups:office|cups"
  "vzlist --pdf -o cups:office|cairo cups"
  "vzchart --tree 1 -o C.svg|"
  "vzchart --tree 1 -o C.txt|"
  "vzchart --tree 1 -o C.json|"
  "vzchart --tree 1 -o C.pdf|cairo icu"
  "vzchart --tree 1 --poster -o POSTER.pdf|cairo"
  "vzchart --tree 1 -o C.png|cairo"
  "zizuvive --version|"
  "vzsite --version|icu"
)
for c in "${cases[@]}"; do
  command=${c%|*}
  wanted=${c#*|}
  # shellcheck disable=SC2086 # the command's words
  got=$(loads "$build"/$command)
  check "$command loads ${wanted:-none of cairo, libcups and ICU}" test "$got" = "$wanted" ||
    echo "  it loads: ${got:-neither}"
done
check "... and the listing it wrote without them is the listing" \
  test -s LIST.TXT -a -s LIST.PDF -a "$(head -c 4 LIST.PDF)" = "%PDF"

# --- the libraries cannot be loaded ----------------------------------------------
mkdir "$work/broken"
: >"$work/broken/libcairo.so.2"
: >"$work/broken/libcups.so.2"
cp LIST.PDF OLD.PDF
cp C.png OLD.PNG
# refused <what> <status> <stderr start> <command...>: the run ends with that
# status and a message that starts so and names the broken file.
refused() {
  local what=$1 status=$2 start=$3
  shift 3
  LD_LIBRARY_PATH="$work/broken" "$@" </dev/null >"$work/out" 2>"$work/err"
  local got=$? err
  err=$(cat "$work/err")
  check "$what: exit $status, \"$err\"" test "$got" = "$status" -a "${err#"$start"}" != "$err" \
    -a "${err%: file too short}" != "$err" -a "${err#*"$work/broken/"}" != "$err"
}
refused "vzlist --pdf without cairo" 1 "vzlist: PDF: libcairo.so.2 cannot be loaded: " \
  "$build/vzlist" --pdf -o LIST.PDF
check "... the PDF it would have replaced is as it was" cmp -s LIST.PDF OLD.PDF
refused "vzlist --pdf to a new file without cairo" 1 "vzlist: PDF: libcairo.so.2 cannot be loaded: " \
  "$build/vzlist" --pdf -o NEW.PDF
refused "vzchart -o C.png without cairo" 1 "vzchart: PNG: libcairo.so.2 cannot be loaded: " \
  "$build/vzchart" --tree 1 -o C.png
check "... the picture it would have replaced is as it was" cmp -s C.png OLD.PNG
refused "vzchart -o C.pdf without cairo" 1 "vzchart: PDF: libcairo.so.2 cannot be loaded: " \
  "$build/vzchart" --tree 1 -o NEW2.PDF
refused "vzlist -o cups:office without libcups" 1 \
  "vzlist: cups:office: libcups.so.2 cannot be loaded: " "$build/vzlist" -o cups:office
check "... and none of them left a file in the folder" test -z "$(find . -newer OLD.PNG)"
# ICU broken alone: the chart's index of names cannot be sorted.
mkdir "$work/broken-icu"
: >"$work/broken-icu/$icu"
cp C.pdf OLD-C.PDF
LD_LIBRARY_PATH="$work/broken-icu" "$build/vzchart" --tree 1 -o C.pdf </dev/null >"$work/out" \
  2>"$work/err"
got=$?
err=$(cat "$work/err")
check "vzchart -o C.pdf without ICU: exit 1, \"$err\"" test "$got" = 1 -a \
  "${err#"vzchart: PDF: $icu cannot be loaded: "}" != "$err" -a "${err#*"$work/broken-icu/"}" != "$err"
check "... the PDF it would have replaced is as it was" cmp -s C.pdf OLD-C.PDF
SOURCE_DATE_EPOCH=1700000000 "$build/vzchart" --tree 1 --poster -o POSTER.pdf </dev/null \
  >/dev/null 2>&1
SOURCE_DATE_EPOCH=1700000000 LD_LIBRARY_PATH="$work/broken-icu" "$build/vzchart" --tree 1 \
  --poster -o POSTER2.pdf </dev/null >/dev/null 2>&1
check "vzchart --poster -o FILE.pdf (one page, no index) needs no ICU: the same PDF" \
  cmp -s POSTER.pdf POSTER2.pdf
LD_LIBRARY_PATH="$work/broken-icu" "$build/vzchart" --tree 1 -o C2.txt </dev/null >/dev/null 2>&1
check "vzchart -o FILE.txt needs no ICU: the same register" cmp -s C.txt C2.txt
LD_LIBRARY_PATH="$work/broken" "$build/vzlist" -o LIST2.TXT </dev/null >/dev/null 2>&1
check "vzlist -o FILE needs neither: the same listing" cmp -s LIST.TXT LIST2.TXT
finish "libraries"
