#!/usr/bin/env bash
# The carrier killed while it is written, by vzcommon write and by F9 in an
# 80×25 tmux pane: SIGKILL, which nothing can catch, at every call of every
# system call that writes, flushes, names or removes a file (strace sends it
# on the Nth call of one of them, for every N that a complete run makes).
# After each kill:
#   - the carrier is the previous one byte for byte or the new one whole;
#   - what the killed run left beside it is removed by the next write of
#     the carrier, which writes the new one, and nothing else is left.
# The users' files beside the carrier whose names only look like temporary
# ones ("common.blk~BACKUP") are never removed.
# Usage: carrier_kill_test.sh <build dir>   (KEEP_WORK=1 keeps the files)
. "$(dirname "$0")/common.sh"
sock="zzkill$$"
starts=0
cleanup() {
  local n
  for n in $(seq 0 "$starts"); do tmux -L "zzkill$$-$n" -f /dev/null kill-server 2>/dev/null; done
  [ -n "${KEEP_WORK-}" ] && echo "work: $work" || rm -rf "$work"
}

if ! command -v strace >/dev/null; then
  echo "FAIL - strace is needed (scripts/setup-packages test)"
  exit 1
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP - strace cannot trace on this machine (ptrace is not permitted)"
  exit 77
fi

# The system calls a kill is sent on.
calls="openat write pwrite64 fsync fdatasync fchmod flock rename renameat renameat2 unlink unlinkat close"

mkdir -p "$work/data" "$work/bin"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzcommon" defaults >"$work/old.txt"
sed 's/^beep .*/beep 440 3/; s|^file 4 .*|file 4 "OTHER.DAT     "|' "$work/old.txt" >"$work/new.txt"
"$build/vzcommon" write "$work/old.txt" "$work/old.blk" || not_ok "the previous carrier written"
"$build/vzcommon" write "$work/new.txt" "$work/new.blk" || not_ok "the new carrier written"
check "the new carrier differs from the previous one" bash -c "! cmp -s '$work/old.blk' '$work/new.blk'"

# fresh <dir>: a folder holding the previous carrier and a user's file
# whose name only looks like a temporary one.
fresh() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$work/old.blk" "$1/common.blk"
  echo "the user's" >"$1/common.blk~BACKUP"
}
# after_kill <what> <dir>: the carrier in <dir> is the old or the new one;
# sets $left to what the killed run left beside it.
left=
after_kill() {
  if cmp -s "$work/old.blk" "$2/common.blk"; then
    ok "$1: the previous carrier is intact"
  elif cmp -s "$work/new.blk" "$2/common.blk"; then
    ok "$1: the new carrier is whole"
  else
    not_ok "$1: the carrier is the previous or the new one"
  fi
  left=$(ls -A "$2" | grep -vx -e common.blk -e 'common.blk~BACKUP')
}
# after_next <what> <dir>: after the next write, the new carrier alone and
# the user's file.
after_next() {
  check "$1: the next run writes the new carrier" cmp -s "$work/new.blk" "$2/common.blk"
  check "$1: the next run removes what was left, and only that ($(ls -A "$2" | tr '\n' ' '))" \
    test "$(ls -A "$2" | tr '\n' ' ')" = "common.blk common.blk~BACKUP "
  check "$1: the user's file is untouched" test "$(cat "$2/common.blk~BACKUP")" = "the user's"
}

# count <trace> <call>: the calls of that name in a trace.
count() { grep -c "^\([0-9]\+ \+\)\?$2(" "$1"; }

# --- vzcommon write --------------------------------------------------------------------
run_vzcommon() { "$build/vzcommon" write "$work/new.txt" "$1/common.blk"; }
fresh "$work/v"
strace -f -o "$work/v.trace" -e trace="${calls// /,}" "$build/vzcommon" write "$work/new.txt" \
  "$work/v/common.blk" >/dev/null 2>&1
check "vzcommon write under strace writes the new carrier" cmp -s "$work/new.blk" "$work/v/common.blk"
points=0
leaving=0
for call in $calls; do
  n=$(count "$work/v.trace" "$call")
  for k in $(seq 1 "$n"); do
    what="vzcommon write killed at $call $k of $n"
    fresh "$work/v"
    # strace ends as its process did, and the shell would say "Killed".
    {
      strace -f -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$k" \
        "$build/vzcommon" write "$work/new.txt" "$work/v/common.blk" >/dev/null 2>&1
      status=$?
    } 2>/dev/null
    check "$what: it was killed ($status)" test "$status" = 137
    after_kill "$what" "$work/v"
    points=$((points + 1))
    [ -n "$left" ] && leaving=$((leaving + 1))
    run_vzcommon "$work/v" >/dev/null 2>&1
    after_next "$what" "$work/v"
  done
done
check "vzcommon write: kills at $points points, $leaving of them leaving a file behind" \
  test "$points" -gt 10 -a "$leaving" -gt 0

# --- F9 ----------------------------------------------------------------------------------
cat >"$work/bin/davivez" <<STANDIN
#!/bin/sh
echo "DAVIVEZ STARTED"
sleep 30
STANDIN
chmod +x "$work/bin/davivez"

# The program's process: below the pane's shell.
program_pid() {
  local p
  p=$(pgrep -P "$(t display -p -t zz '#{pane_pid}')" | head -1)
  while [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2>/dev/null)" != zizuvive ]; do
    p=$(pgrep -P "$p" | head -1)
  done
  echo "$p"
}
# f9 <dir> [strace options]: the program on the carrier in <dir>, F1
# changing the MISC file's name and the beep left as the new carrier has
# it, then F9; under strace (attached once the form is ready) when options
# are given. Waits until the program has ended or handed over.
f9() {
  local dir=$1 pid tracer= i
  shift
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzkill$$-$starts"
  t new-session -d -s zz -x 80 -y 25 \
    "cd '$work/data' && VORUZAZ_COMMON='$dir/common.blk' PATH='$work/bin:/usr/bin:/bin' TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED \$?; sleep 30"
  t set -g escape-time 0
  t set -g status off
  wait_for "Family File INDEX Program" >/dev/null || not_ok "the form appears"
  keys F1 Tab C-End
  keys o t h e r . d a t F1
  wait_for "Unable to open file OTHER.DAT..." >/dev/null || not_ok "F1 takes the new MISC name"
  keys Space
  wait_gone "Unable to open file" >/dev/null
  pid=$(program_pid)
  if [ $# -gt 0 ]; then
    strace -o "$dir.trace" -p "$pid" "$@" 2>/dev/null &
    tracer=$!
    for i in $(seq 200); do
      grep -q '^TracerPid:[[:space:]]*[1-9]' "/proc/$pid/status" && break
      sleep 0.01
    done
  fi
  keys F9
  for i in $(seq 400); do
    screen | grep -qE 'PROGRAM ENDED|DAVIVEZ STARTED' && break
    sleep 0.025
  done
  if [ -n "$tracer" ]; then
    kill "$tracer" 2>/dev/null
    wait "$tracer" 2>/dev/null
  fi
}

can_attach=1
if [ "$(id -u)" != 0 ] && [ "$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0)" != 0 ]; then
  can_attach=0
fi
# The old carrier made as the F9 runs start from it: the previous one with
# the new beep.
"$build/vzcommon" write <(sed 's/^beep .*/beep 440 3/' "$work/old.txt") "$work/old.blk"

if [ "$can_attach" = 0 ]; then
  echo "skip - F9: attaching to the program needs root or kernel.yama.ptrace_scope = 0"
else
  fresh "$work/f"
  f9 "$work/f" -e trace="${calls// /,},execve"
  check "F9 under strace hands over" wait_for "DAVIVEZ STARTED"
  check "F9 under strace writes the new carrier" cmp -s "$work/new.blk" "$work/f/common.blk"
  # The program's own calls: those before it starts davivez.
  sed '/execve(/,$d' "$work/f.trace" >"$work/f.own"
  points=0
  leaving=0
  for call in $calls; do
    n=$(count "$work/f.own" "$call")
    for k in $(seq 1 "$n"); do
      what="F9 killed at $call $k of $n"
      fresh "$work/f"
      f9 "$work/f" -e trace="$call" -e inject="$call:signal=KILL:when=$k"
      check "$what: the program was killed" wait_for "PROGRAM ENDED 137"
      after_kill "$what" "$work/f"
      points=$((points + 1))
      if [ -n "$left" ]; then
        leaving=$((leaving + 1))
        # The next F9 removes what this one left.
        f9 "$work/f"
        check "$what: the next F9 hands over" wait_for "DAVIVEZ STARTED"
      else
        run_vzcommon "$work/f" >/dev/null 2>&1
      fi
      after_next "$what" "$work/f"
    done
  done
  check "F9: kills at $points points, $leaving of them leaving a file behind" \
    test "$points" -gt 5 -a "$leaving" -gt 0
fi

finish "carrier kill"
