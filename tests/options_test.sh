#!/usr/bin/env bash
# Each companion command's --help names the options its manual page's
# OPTIONS section names, no more and no fewer, so that the two cannot drift
# apart. An option of the help is a line starting "  -" (its spellings, up
# to the description); one of the page is a tag of the OPTIONS section (the
# line after .TP or .TQ). --help, -h and --version are every command's
# (platform/command_line.h), on the page or not.
# Usage: options_test.sh <build> <root>
set -u
. "$(dirname "$0")/checks.sh"
build=$1
root=${2:-$(dirname "$0")/..}

# The option spellings of a text, one a line, sorted.
spellings() { grep -oE '(^|[ ,[(])--?[A-Za-z0-9][-A-Za-z0-9]*' | sed 's/^[ ,[(]//' | sort -u; }

help_options() {
  "$build/$1" --help | grep -E '^  -' | sed -E 's/^  (([^ ]| [^ ])*).*/\1/' | spellings
}

page_options() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$root/man/$1.1" |
    awk 'tag { print; tag = 0 } /^\.(TP|TQ)/ { tag = 1 }' |
    sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/"//g' -e 's/^\.[A-Z]* */ /' | spellings |
    grep -vxE -e '--help|-h|--version'
}

for dir in "$root"/tools/*/; do
  cmd=$(basename "$dir")
  [ "$cmd" = lib ] && continue
  if [ ! -x "$build/$cmd" ]; then
    not_ok "$cmd is not built in $build"
    continue
  fi
  help=$(help_options "$cmd")
  page=$(page_options "$cmd")
  if [ "$help" = "$page" ]; then
    ok "$cmd: --help and man/$cmd.1 name the same options"
  else
    not_ok "$cmd: --help and man/$cmd.1 name different options (< help only, > page only)"
    diff <(echo "$help") <(echo "$page") | grep '^[<>]'
  fi
done
finish options
