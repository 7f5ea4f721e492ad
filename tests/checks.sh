# The checks every shell test shares; a test sources it near its top. It
# gives $failures (0), ok and not_ok (one line each, "ok - ..." or
# "FAIL - ...", the second counted), check <what> <command...> (ok when the
# command succeeds) and finish <what>: "all <what> tests passed", or the
# number that failed and exit status 1.
failures=0
ok() { echo "ok - $1"; }
not_ok() {
  echo "FAIL - $1"
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else not_ok "$what"; fi
}
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures $1 test(s) failed"
    exit 1
  fi
  echo "all $1 tests passed"
}
