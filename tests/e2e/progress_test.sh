#!/usr/bin/env bash
# vzindex's progress bar in a terminal narrower than usual: every line it
# draws fits the width (no wrapped line, no trail of lines left behind), and
# it is gone when the run ends. Usage: progress_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzprogress$$"
runs=0

mkdir -p "$work/large"
"$build/vzsample" --large "$work/large" >/dev/null || not_ok "large sample family written"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/c.blk"

# run <columns> [VAR=value ...]: vzindex on the large sample in a pane of
# that width, every byte it shows recorded in $work/out.
run() {
  local columns=$1
  shift
  t kill-server 2>/dev/null
  # A server of its own for each run, as a new session asked of a server
  # that is still going away can find it gone.
  runs=$((runs + 1))
  sock="zzprogress$$-$runs"
  : >"$work/out"
  rm -f "$work/go"
  # The run waits until the recording of the pane has begun.
  t new-session -d -s zz -x "$columns" -y 25 "until [ -e '$work/go' ]; do sleep 0.05; done; cd '$work/large' && env $* '$build/vzindex' --common '$work/c.blk'; echo RUN ENDED \$?; sleep 30"
  t set -g status off
  t pipe-pane -O -t zz "cat >>'$work/out'"
  touch "$work/go"
  wait_for "RUN ENDED" || not_ok "vzindex ends"
}

for columns in 40 30 20 100; do
  # A small sort memory makes every phase run, the work file's merge too.
  run "$columns" ZIZUVIVE_SORT_MEMORY=200000 VORUZAZ_DRIVE_C="$work/large"
  check "$columns columns: the run succeeds" wait_for "RUN ENDED 0"
  # What the bar drew between carriage returns, the line clearing left out.
  longest=$(tr '\r' '\n' <"$work/out" | sed 's/\x1b\[K//g' | grep -E '%|\[' | awk '{ if (length($0) > m) m = length($0) } END { print m + 0 }')
  drawn=$(tr '\r' '\n' <"$work/out" | grep -c '%')
  check "$columns columns: the bar was drawn ($drawn times)" test "$drawn" -gt 3
  check "$columns columns: every line of it fits, the last column left free ($longest)" \
    test "$longest" -le $((columns - 1)) -a "$longest" -ge $((columns < 23 ? 0 : columns - 1))
  check "$columns columns: nothing of it is left on the screen" test -z "$(screen | grep -E '%|#')"
  check "$columns columns: only the closing line and the end are shown" \
    test "$(screen | grep -v '^$')" = "INDEX.DAT written
RUN ENDED 0"
done

finish "progress bar terminal"
