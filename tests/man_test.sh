#!/usr/bin/env bash
# The manual pages in man/: one for the program and one for every companion
# command (each folder of tools/ but lib), each named in its own .TH line,
# and each rendered by groff and checked by mandoc without a warning.
# Usage: man_test.sh <root>
set -u
shopt -s nullglob
. "$(dirname "$0")/checks.sh"
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

for tool in groff mandoc; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL - $tool is not installed (scripts/setup-packages test installs it)"
    exit 1
  fi
done

programs=(zizuvive)
for dir in tools/*/; do
  name=$(basename "$dir")
  [ "$name" = lib ] || programs+=("$name")
done
for program in "${programs[@]}"; do
  page="man/$program.1"
  if [ ! -f "$page" ]; then
    not_ok "$program has no manual page $page"
    continue
  fi
  upper=$(printf '%s' "$program" | tr '[:lower:]' '[:upper:]')
  grep -q "^\.TH $upper 1 " "$page" || not_ok "$page: .TH names $upper in section 1"
done

for page in man/*.1; do
  warnings=$(LC_ALL=C.UTF-8 groff -ww -man -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || not_ok "groff: $page"$'\n'"$warnings"
  warnings=$(mandoc -Tlint -W warning "$page" 2>&1)
  [ -z "$warnings" ] || not_ok "mandoc: $page"$'\n'"$warnings"
done

# One exit-status table for every companion: each page's EXIT STATUS opens
# with the same text, to its line "The reason is on standard error, naming
# the file.", which names every status of cli/exit_status.h.
exit_table() { sed -n '/^\.SH EXIT STATUS$/,/^The reason is on standard error, naming the file\.$/p' "$1"; }
reference=$(exit_table man/vzfind.1)
for status in 0 1 2 3 4; do
  grep -qx "\.B $status" <<<"$reference" || not_ok "man/vzfind.1: the exit-status table lacks status $status"
done
grep -q "^//   $((4))  " cli/exit_status.h || not_ok "cli/exit_status.h: the table lacks status 4"
for program in "${programs[@]}"; do
  [ "$program" = zizuvive ] && continue
  [ "$(exit_table "man/$program.1")" = "$reference" ] ||
    not_ok "man/$program.1: EXIT STATUS does not open with the companions' table (as man/vzfind.1's)"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "man pages: ${#programs[@]} programs, no warnings"
