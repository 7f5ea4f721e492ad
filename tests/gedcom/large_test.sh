#!/usr/bin/env bash
# The export of the 32767-person sample (vzsample --large) through gramps
# and the Perl GEDCOM module, as gedcom_test.sh puts the small families
# through them. Gramps takes about a minute over it, so no test run starts
# this check; run it by hand after a change to the export.
# Usage: large_test.sh <build dir>
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/vzsample" --large "$work/large" >/dev/null || exit 1
"$(dirname "$0")/gedcom_test.sh" "$build" "$work/large" 0
