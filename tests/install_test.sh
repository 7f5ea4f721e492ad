#!/usr/bin/env bash
# cmake --install as a user runs it: into an empty prefix, each program into
# bin/ (and runnable from there) and its manual page into share/man/man1/.
# Usage: install_test.sh <build dir> <program>...
set -u
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
. "$(dirname "$0")/checks.sh"

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL - cmake --install"
  exit 1
fi
rm -f "$prefix.log"
for program in "$@"; do
  [ -x "$prefix/bin/$program" ] || not_ok "$program installed in bin/"
  [ -f "$prefix/share/man/man1/$program.1" ] || not_ok "$program.1 installed in share/man/man1/"
done
# The installed commands stand on their own, away from the build folder.
(cd / && "$prefix/bin/vzcommon" defaults | grep -q '^file 2 ') ||
  not_ok "the installed vzcommon runs"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "install: $# programs and their manual pages"
