#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT reach the program in every phase of F3
# (building, reading, sorting, merging, writing) and during an F4 report to
# the screen and to a spooler command, in an 80×25 tmux pane. After each the
# program has ended with the signal's status, and:
#   - the terminal is as the shell had it: the same stty settings, the main
#     screen, the cursor shown, no scroll region, keypad or insert mode left,
#     nothing written afterwards in colour;
#   - no work file ($ORTWORK) and no temporary INDEX file is left;
#   - the INDEX file is the previous one byte for byte or the new one
#     complete, and the NAME, MISC and RELATIVE files are untouched;
#   - a spooler command the report was piped into is not left running.
#
# The phases of F3 last milliseconds, too short to hit from a script by
# watching the screen. Each is reached exactly instead: the program runs under
# strace, which sends the signal on a chosen system call, counted as in a
# first, complete run of the same keys: the creation and the reservation of
# the work file (building), the keys' write to the work file (reading), the middle
# read of the run exchange (sorting), the map of the work file the merge reads
# its heads from (merging),
# and the creation, the fsync and the rename of the new INDEX file (writing).
# An F4 report to the screen gets its signal the same way, on a write to the
# terminal while the report runs; the report to the spooler and the paused
# screen report wait, and get theirs with kill. The program itself has
# nothing for the test. vzindex, which runs the same index creation for
# scripts, gets a signal while building, reading and writing too. Runs that
# do not share files go side by side.
# Usage: signals_test.sh <build dir>   (KEEP_WORK=1 keeps the files and traces)
. "$(dirname "$0")/common.sh"
sock="zzsig$$"
wait_step=0.025 # waits in steps of 25 ms: wait_for <text> [tries]
cleanup() {
  local s
  for s in $(cat "$work/sockets" 2>/dev/null); do tmux -L "$s" -f /dev/null kill-server 2>/dev/null; done
  for s in $(cat "$work/spoolers" 2>/dev/null); do kill -KILL "$s" 2>/dev/null; done
  [ -n "${KEEP_WORK-}" ] && echo "work: $work" || rm -rf "$work"
}

if ! command -v strace >/dev/null; then
  echo "FAIL - strace is needed (scripts/setup-packages test)"
  exit 1
fi
# A machine that forbids tracing altogether (a container without ptrace)
# cannot run these cases: the test is skipped, and says why.
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP - strace cannot trace on this machine (ptrace is not permitted)"
  exit 77
fi
# Attaching to the program in its pane, which is not a child of this
# script, takes root or kernel.yama.ptrace_scope = 0.
can_attach=1
if [ "$(id -u)" != 0 ] && [ "$(cat /proc/sys/kernel/yama/ptrace_scope 2>/dev/null || echo 0)" != 0 ]; then
  can_attach=0
fi

# --- The files: the 32767-person sample, an INDEX file made with the ---------------
# --- substitution (the previous one), and the one F3 makes without it (the new one) --
# A sort memory of about 30000 keys: the work file on drive C holds the other
# 2767, in a run of their own to merge with the last.
memory=1056000
mkdir -p "$work/large" "$work/expect" "$work/bin" "$work/drive"
"$build/vzsample" --large "$work/large" >/dev/null || not_ok "large sample written"
"$build/vzcommon" defaults | sed 's|^file 0 .*|file 0 "LPT1:"|' |
  "$build/vzcommon" write - "$work/common.blk"
index() { # index <dir> <vzindex options>: the INDEX file of the files in <dir>
  local dir=$1
  shift
  (cd "$dir" && VORUZAZ_COMMON="$work/common.blk" ZIZUVIVE_SORT_MEMORY=$memory \
    VORUZAZ_DRIVE_C="$work/drive" "$build/vzindex" --quiet --drive C "$@" </dev/null)
}
index "$work/large" --substitute || not_ok "the previous INDEX file made"
cp "$work/large/INDEX.DAT" "$work/old.dat"
cp "$work/large"/*.DAT "$work/expect/"
index "$work/expect" --no-substitute || not_ok "the new INDEX file made"
cp "$work/expect/INDEX.DAT" "$work/new.dat"
check "the new INDEX file differs from the previous one" bash -c "! cmp -s '$work/old.dat' '$work/new.dat'"

# A spooler that takes the report and never reads it, as one waiting for a
# printer that is off.
printf '#!/bin/sh\nexec sleep 600\n' >"$work/bin/zzspool"
chmod +x "$work/bin/zzspool"

# --- One run: the program in a pane of its own, on fresh copies of the files ----------
data=
drive=
start() { # start <run> [strace options]: the program, under strace when options are given
  local run=$1
  shift
  sock="zzsig$$-$run"
  echo "$sock" >>"$work/sockets"
  data="$work/$run"
  drive="$work/$run.drive"
  mkdir -p "$data" "$drive"
  cp "$work/large"/NAME.DAT "$work/large"/MISC.DAT "$work/large"/RELATIVE.DAT "$data/"
  cp "$work/old.dat" "$data/INDEX.DAT"
  local tracer=""
  [ $# -gt 0 ] && tracer="strace -o '$data.trace' -s 0 -y $*"
  t new-session -d -s zz -x 80 -y 25 \
    "trap : INT; cd '$data' && stty -g >'$data.stty-before'; env VORUZAZ_COMMON='$work/common.blk' PATH='$work/bin:/usr/bin:/bin' ZIZUVIVE_SORT_MEMORY=$memory VORUZAZ_DRIVE_C='$drive' VORUZAZ_LPT1='|zzspool' TERM=tmux-256color $tracer '$build/zizuvive'; echo \"PROGRAM ENDED \$?\"; stty -g >'$data.stty-after'; sleep 60"
  t set -g escape-time 0
  t set -g status off
  wait_for "Family File INDEX Program" 400 >/dev/null || not_ok "$run: the form appears"
}

# The program's process: below the pane's shell, and below strace when traced.
program_pid() {
  local p
  p=$(pgrep -P "$(t display -p -t zz '#{pane_pid}')" | head -1)
  while [ -n "$p" ] && [ "$(cat "/proc/$p/comm" 2>/dev/null)" != zizuvive ]; do
    p=$(pgrep -P "$p" | head -1)
  done
  echo "$p"
}
running() { [ -e "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null; }
gone() { [ -n "$1" ] && ! running "$1"; }

# F3 up to the drive prompt's answer: the work file on drive C.
f3_keys() {
  f3_to_drive_prompt
  keys c
}

# After the program ended: every check of the file header.
check_after() { # check_after <what> <signal> [spooler pid]
  local what=$1 sig=$2 spooler=${3-}
  local status=$((128 + $(kill -l "$sig")))
  wait_for "PROGRAM ENDED" 1200 >/dev/null
  check "$what: the program ends with the status of SIG$sig" \
    bash -c "tmux -L '$sock' capture-pane -p -t zz | grep -qx 'PROGRAM ENDED $status'"
  local i
  for i in $(seq 100); do [ -s "$data.stty-after" ] && break; sleep 0.02; done
  check "$what: the terminal's settings are the shell's again" \
    cmp -s "$data.stty-before" "$data.stty-after"
  check "$what: the main screen, the cursor shown, no scroll region, keypad or insert mode" \
    test "$(t display -p -t zz '#{alternate_on} #{cursor_flag} #{scroll_region_upper}-#{scroll_region_lower} #{keypad_cursor_flag} #{keypad_flag} #{insert_flag} #{origin_flag} #{wrap_flag}')" = "0 1 0-24 0 0 0 0 1"
  check "$what: nothing is shown in colour afterwards" \
    bash -c "! tmux -L '$sock' capture-pane -p -e -t zz | grep -q $'\e'"
  check "$what: no work file" bash -c "! ls -A '$drive' | grep -qi ortwork"
  check "$what: no temporary INDEX file" bash -c "! ls -A '$data' | grep -q '~'"
  local f
  for f in NAME MISC RELATIVE; do
    cmp -s "$work/large/$f.DAT" "$data/$f.DAT" || not_ok "$what: the $f file is untouched"
  done
  if cmp -s "$work/old.dat" "$data/INDEX.DAT"; then
    ok "$what: the previous INDEX file is intact"
  elif cmp -s "$work/new.dat" "$data/INDEX.DAT"; then
    ok "$what: the new INDEX file is complete"
  else
    not_ok "$what: the INDEX file is the previous or the new one"
  fi
  if [ -n "$spooler" ]; then
    for i in $(seq 50); do running "$spooler" || break; sleep 0.02; done
    check "$what: the spooler command is not left running" gone "$spooler"
  fi
}

# Runs are independent (a tmux server, files and a drive of their own): each
# batch runs side by side, and their reports are shown in order.
batch=()
in_batch() { # in_batch <run> <command...>
  local run=$1
  shift
  (
    trap 't kill-server 2>/dev/null' EXIT
    failures=0
    "$@"
    exit "$failures"
  ) >"$work/$run.out" 2>&1 &
  batch+=("$run")
}
end_batch() {
  wait
  local run
  for run in "${batch[@]}"; do
    cat "$work/$run.out"
    failures=$((failures + $(grep -c '^FAIL' "$work/$run.out")))
  done
  batch=()
}

# --- A first, complete run under strace: where each phase's system calls fall ---------
start calib -e trace=pread64,pwrite64,mmap,openat,fallocate,fsync,rename
f3_keys
wait_for "Process Complete at " 1200 >/dev/null || not_ok "the traced run completes"
check "F3 under strace makes the new INDEX file" cmp -s "$work/new.dat" "$data/INDEX.DAT"
keys Enter
t kill-server
for i in $(seq 100); do grep -q '+++ ' "$data.trace" 2>/dev/null && break; sleep 0.05; done
# Each target: phase, system call, its number among the calls of that name,
# and a text of the call's line that shows it is the phase's.
python3 - "$data.trace" >"$work/targets" <<'EOF2'
import re, sys
calls, count = [], {}
for line in open(sys.argv[1]):
    m = re.match(r'(\w+)\(', line)
    if not m:
        continue
    name = m.group(1)
    count[name] = count.get(name, 0) + 1
    calls.append((name, count[name], line))
def first(pred, after=0):
    return next(i for i, c in enumerate(calls) if i >= after and pred(c))
def target(phase, i, mark):
    print(phase, calls[i][0], calls[i][1], mark)
work = lambda l: '$ORTWORK' in l
reserve = first(lambda c: c[0] == 'fallocate' and work(c[2]))
made = first(lambda c: c[0] == 'openat' and work(c[2]) and '= -1' not in c[2])
target('building-created', made, '$ORTWORK')
target('building', reserve, 'fallocate')
# The NAME file is read whole when it is opened; the reading phase's own
# system call is the write of the keys that go to the work file.
target('reading', first(lambda c: c[0] == 'pwrite64' and work(c[2]), reserve), '$ORTWORK')
last_write = max(i for i, c in enumerate(calls) if c[0] == 'pwrite64' and work(c[2]))
reads = [i for i, c in enumerate(calls) if c[0] == 'pread64' and work(c[2])]
exchange = [i for i in reads if i < last_write]
target('sorting', exchange[len(exchange) // 2], '$ORTWORK')
# The merge reads the heads of the runs from a map of the work file.
target('merging', first(lambda c: c[0] == 'mmap' and work(c[2]), last_write), '$ORTWORK')
made = first(lambda c: c[0] == 'openat' and 'INDEX.DAT~' in c[2])
target('writing-created', made, 'INDEX.DAT~')
target('writing-flushed', first(lambda c: c[0] == 'fsync' and 'INDEX.DAT~' in c[2], made), 'INDEX.DAT~')
target('writing-renamed', first(lambda c: c[0] == 'rename' and 'INDEX.DAT~' in c[2], made), 'INDEX.DAT~')
EOF2
if [ "$(wc -l <"$work/targets")" -ne 8 ]; then
  not_ok "each phase found in the traced run"
  exit 1
fi

# --- F3: a signal in every phase ------------------------------------------------------
f3_case() { # f3_case <phase> <signal>
  local phase=$1 sig=$2 call k mark
  read -r _ call k mark < <(grep "^$phase " "$work/targets")
  start "$phase-$sig" -e trace="$call" -e inject="$call:signal=SIG$sig:when=$k"
  f3_keys
  check_after "F3 $phase, SIG$sig" "$sig"
  check "F3 $phase, SIG$sig: the signal came on the phase's $call" \
    bash -c "grep -B1 -m1 -e '--- SIG$sig' '$data.trace' | head -1 | grep -qF -- '$mark'"
}

for phase in building reading sorting merging writing-flushed; do
  for sig in TERM HUP INT; do in_batch "$phase-$sig" f3_case "$phase" "$sig"; done
  end_batch
done
# The moments around the temporary files: the work file and the new INDEX
# file just created, and the new INDEX file just put in place.
in_batch building-created-INT f3_case building-created INT
in_batch writing-created-TERM f3_case writing-created TERM
in_batch writing-renamed-HUP f3_case writing-renamed HUP
end_batch

# --- F4 to the screen: while the report scrolls, and at its pause -------------------------
f4_screen_case() { # f4_screen_case <signal>
  local sig=$1 pid i
  start "screen-$sig"
  pid=$(program_pid)
  keys F4
  wait_for "ENTER  (1)SCREEN" >/dev/null
  # The signal on the 30th write to the terminal after the key: the report
  # has started and shows its lines, and is far from its end.
  strace -o "$data.trace" -s 4096 -p "$pid" -e trace=write \
    -e inject="write:signal=SIG$sig:when=30" 2>/dev/null &
  for i in $(seq 200); do
    grep -q '^TracerPid:[[:space:]]*[1-9]' "/proc/$pid/status" && break
    sleep 0.01
  done
  if ! grep -q '^TracerPid:[[:space:]]*[1-9]' "/proc/$pid/status"; then
    # Attaching to a process that is not one's child takes root or
    # kernel.yama.ptrace_scope = 0.
    if [ "$can_attach" = 1 ]; then
      not_ok "F4 screen, SIG$sig: strace could not attach to the program"
    else
      echo "skip - F4 screen, SIG$sig: attaching needs root or kernel.yama.ptrace_scope = 0"
    fi
    kill -KILL "$pid"
    return
  fi
  keys 1
  check_after "F4 screen, SIG$sig" "$sig"
  wait
  check "F4 screen, SIG$sig: the signal came while the report ran" \
    bash -c "grep -q -e '--- SIG$sig' '$data.trace' && ! grep -q 'END of REPORT' '$data.trace'"
}
f4_pause_case() { # f4_pause_case kill|ctrl-c: SIGTERM from kill, or SIGINT from the keyboard
  local pid how=$1
  start "screen-pause-$how"
  pid=$(program_pid)
  keys F4
  wait_for "ENTER  (1)SCREEN" >/dev/null
  keys 1 a
  wait_for "WAITING..." >/dev/null || not_ok "F4 screen: the report pauses"
  if [ "$how" = kill ]; then
    kill -TERM "$pid"
    check_after "F4 screen at the pause, SIGTERM" TERM
  else
    keys C-c
    check_after "F4 screen at the pause, Ctrl+C" INT
  fi
}
for sig in TERM HUP INT; do in_batch "screen-$sig" f4_screen_case "$sig"; done
in_batch screen-pause-kill f4_pause_case kill
in_batch screen-pause-ctrl-c f4_pause_case ctrl-c
end_batch

# --- F4 to a spooler command that does not read -------------------------------------
# start_pipe_report <name>: starts the program, and F4 to the spooler
# command; sets $pid (the program) and $spooler (its command, "" when none
# came) and waits until the pipe is full and the report waits for it.
start_pipe_report() {
  local i
  start "$1"
  pid=$(program_pid)
  keys F4
  wait_for "ENTER  (1)SCREEN" >/dev/null
  keys 2
  spooler=
  for i in $(seq 100); do
    spooler=$(pgrep -P "$pid" | head -1)
    [ -n "$spooler" ] && break
    sleep 0.02
  done
  echo "$spooler" >>"$work/spoolers"
  sleep 0.3
}
f4_pipe_case() { # f4_pipe_case <signal>
  local sig=$1 pid spooler
  start_pipe_report "pipe-$sig"
  check "F4 pipe, SIG$sig: the spooler runs" test -n "$spooler"
  check "F4 pipe, SIG$sig: the report is still being sent" \
    bash -c "! tmux -L '$sock' capture-pane -p -t zz | grep -qE 'Error writing|END of REPORT'"
  kill "-$sig" "$pid"
  check_after "F4 pipe, SIG$sig" "$sig" "$spooler"
}
# The terminal itself goes away (the pane is closed): a hang-up the program
# cannot write the terminal back for, and must clean up after all the same.
f4_hangup_case() {
  local pid spooler i
  start_pipe_report pipe-hangup
  t kill-pane -t zz
  for i in $(seq 100); do running "$pid" || break; sleep 0.02; done
  check "F4 pipe, the pane closed: the program ends" gone "$pid"
  for i in $(seq 50); do running "$spooler" || break; sleep 0.02; done
  check "F4 pipe, the pane closed: the spooler command is not left running" gone "$spooler"
  check "F4 pipe, the pane closed: the previous INDEX file is intact" cmp -s "$work/old.dat" "$data/INDEX.DAT"
}
for sig in TERM HUP INT; do in_batch "pipe-$sig" f4_pipe_case "$sig"; done
in_batch pipe-hangup f4_hangup_case
end_batch

# --- vzindex, the same index creation for scripts, ends as cleanly ------------------
vzindex_case() { # vzindex_case <run> <signal> <system call> <its number> <a text of its line>
  local run=$1 sig=$2 call=$3 k=$4 mark=$5 what="vzindex $1, SIG$2"
  data="$work/$run"
  drive="$work/$run.drive"
  mkdir -p "$data" "$drive"
  cp "$work/large"/NAME.DAT "$work/large"/MISC.DAT "$work/large"/RELATIVE.DAT "$data/"
  cp "$work/old.dat" "$data/INDEX.DAT"
  # Run from a batch in the background, it would start with SIGINT ignored,
  # and keep it so, as a command started with nohup does.
  local status
  {
    (cd "$data" && env --default-signal=INT VORUZAZ_COMMON="$work/common.blk" \
      ZIZUVIVE_SORT_MEMORY=$memory VORUZAZ_DRIVE_C="$drive" strace -o "$data.trace" -s 0 -y \
      -e trace="$call" -e inject="$call:signal=SIG$sig:when=$k" \
      "$build/vzindex" --quiet --drive C --no-substitute </dev/null >/dev/null 2>&1)
    status=$?
  } 2>/dev/null
  check "$what: ends with the status of SIG$sig" test "$status" -eq $((128 + $(kill -l "$sig")))
  check "$what: the signal came on the phase's $call" \
    bash -c "grep -B1 -m1 -e '--- SIG$sig' '$data.trace' | head -1 | grep -qF -- '$mark'"
  check "$what: no work file" bash -c "! ls -A '$drive' | grep -qi ortwork"
  check "$what: no temporary INDEX file" bash -c "! ls -A '$data' | grep -q '~'"
  check "$what: the previous INDEX file is intact" cmp -s "$work/old.dat" "$data/INDEX.DAT"
}
in_batch vz-building vzindex_case building TERM fallocate 1 '$ORTWORK'
in_batch vz-reading vzindex_case reading HUP pwrite64 1 '$ORTWORK'
in_batch vz-writing vzindex_case writing INT fsync 1 INDEX.DAT~
end_batch

finish "signal terminal"
