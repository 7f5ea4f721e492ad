#!/usr/bin/env bash
# Printing through the print spooler as its users meet it: a CUPS scheduler
# of this test's own (tests/cups/private_cupsd.sh) with raw queues whose
# device is a file, vzlist on a queue, and F4 in an 80×25 tmux pane sending
# LPT1: to the default printer. The bytes that reach a queue's file must be
# the bytes vzlist writes; a missing queue, a stopped printer and a spooler
# that does not answer are open failures; a write the spooler refuses is a
# write failure, where Esc leaves no job; Esc at the pause cancels the job
# (a device keeps what it got); a program ended by SIGTERM while its job is
# open leaves none either. vzlist --pdf sends a PDF print job. Needs root
# (the scheduler): skipped otherwise, with the reason.
# Usage: printing_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzprint$$"
cups="$(cd "$(dirname "$0")/../cups" && pwd)/private_cupsd.sh"
spool="$work/cups"
cupsd_pid=
cleanup() {
  t kill-server 2>/dev/null
  if [ -n "$cupsd_pid" ]; then
    "$cups" stop "$spool"
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
skip() {
  echo "skipped: $1"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "the private print spooler needs root"
# The spooler's filters run as the user lp, who must reach its folder.
chmod 711 "$work"
"$cups" run "$spool" 2>"$work/cupsd.why" &
cupsd_pid=$!
"$cups" ready "$spool" 2>>"$work/cupsd.why" || skip "$(cat "$work/cupsd.why")"
export CUPS_SERVER="$spool/cups.sock"
# Nothing of the user's own printer settings (lpoptions) takes part.
mkdir -p "$work/home"
export HOME="$work/home"
unset LPDEST PRINTER
"$cups" queue "$spool" office && "$cups" queue "$spool" spare && lpadmin -d office ||
  not_ok "queues set up"

mkdir -p "$work/data" "$work/large"
for d in data large; do
  [ $d = large ] && large=--large || large=
  "$build/vzsample" $large "$work/$d" >/dev/null || not_ok "$d sample family written"
  (cd "$work/$d" && "$build/vzindex" >/dev/null 2>&1) || not_ok "$d index written"
done
"$build/vzcommon" defaults | sed -e 's/^file 0 .*/file 0 "LPT1:"/' |
  "$build/vzcommon" write - "$work/lpt1.blk"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" >"$work/vzlist.out")

# jobs <which>: the spooler's jobs (lpstat -W not-completed, completed).
jobs() { lpstat -W "$1" -o 2>/dev/null; }
no_jobs_waiting() { [ -z "$(jobs not-completed)" ]; }
# printed <queue> <file>: the queue's file holds exactly the file's bytes.
printed() { cmp -s "$spool/$1.out" "$2"; }

# --- vzlist on a queue: the same bytes, the job named ----------------------------------
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" -o cups:spare 2>"$work/err")
check "vzlist -o cups:spare: exit status 0" test $? -eq 0
check "... names its job on stderr" grep -qE '^vzlist: cups:spare: print job spare-[0-9]+$' "$work/err"
check "... the queue's device gets vzlist's bytes, byte for byte" \
  wait_until printed spare "$work/vzlist.out"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" -o cups:nosuch 2>"$work/err")
check "vzlist -o cups:nosuch: exit status 1" test $? -eq 1
check "... says there is no such printer" grep -q "nosuch: no such printer" "$work/err"
cupsdisable spare
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" -o cups:spare 2>"$work/err")
check "vzlist on a stopped printer: exit status 1" test $? -eq 1
check "... says it is stopped" grep -q "spare: printer stopped" "$work/err"
cupsenable spare

# --- vzlist --pdf on a queue: one print job in PDF, the file's bytes --------------------
# job_format <queue> <job number>: the document format the spooler took it in.
cat >"$work/format.test" <<'IPP'
{
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes document-format
  STATUS successful-ok
  DISPLAY document-format
}
IPP
job_format() {
  ipptool -d job="$2" "ipp://$(printf %s "$CUPS_SERVER" | sed 's,/,%2F,g')/printers/$1" \
    "$work/format.test" | awk 'NR == 3 { print $1 }'
}
export SOURCE_DATE_EPOCH=1000000000 # the same PDF bytes on every run
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" --pdf -o "$work/list.pdf")
# <-o name> <queue it lands on> [the device's variable]
for case in "cups:spare spare" "LPT1: office" "LPT1: spare VORUZAZ_LPT1=cups:spare"; do
  read -r name queue setting <<<"$case"
  : >"$spool/$queue.out"
  (cd "$work/data" && env $setting "$build/vzlist" --common "$work/lpt1.blk" --pdf -o "$name" 2>"$work/err")
  check "vzlist --pdf -o $name $setting: exit status 0" test $? -eq 0
  job=$(sed -n "s/^vzlist: ${name%:}: print job \($queue-[0-9]*\)\$/\1/p" "$work/err")
  check "... names its job on $queue ($(cat "$work/err"))" test -n "$job"
  check "... the queue gets the PDF, byte for byte" wait_until printed "$queue" "$work/list.pdf"
  check "... which pdfinfo reads" bash -c "pdfinfo '$spool/$queue.out' >/dev/null"
  check "... sent as a PDF document" test "$(job_format "$queue" "${job##*-}")" = application/pdf
  check "... and no file named $name" test ! -e "$work/data/$name"
done
unset SOURCE_DATE_EPOCH

starts=0
start() { # start <data dir> [VAR=value ...]
  local dir=$1
  shift
  t kill-server 2>/dev/null
  # A server of its own each time: one that is still going away is not met.
  starts=$((starts + 1))
  sock="zzprint$$-$starts"
  : >"$work/out"
  t new-session -d -s zz -x 80 -y 25 \
    "cd '$dir' && env $* CUPS_SERVER='$CUPS_SERVER' HOME='$HOME' VORUZAZ_COMMON='$work/lpt1.blk' TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  t set -g escape-time 0
  t set -g status off
  t pipe-pane -O -t zz "cat >>'$work/out'"
  wait_for "Family File INDEX Program" >/dev/null || not_ok "form appears"
}
f4_to_printer() {
  keys F4
  wait_for "ENTER  (1)SCREEN" >/dev/null || not_ok "F4 asks for the output"
  keys 2
}

# --- F4 with LPT1: and no variable: the default printer, the job shown -------------------
: >"$spool/office.out"
start "$work/data"
f4_to_printer
wait_for "END of REPORT..." || not_ok "the report to the default printer ends"
check "the job is named beside END of REPORT..." \
  bash -c "[[ '$(cols 25 32 78)' =~ ^END\ of\ REPORT\.\.\.\ +Print\ job\ office-[0-9]+\ *$ ]]"
check "the default printer's device gets the bytes vzlist writes" \
  wait_until printed office "$work/vzlist.out"
keys Space
wait_for "F4  LIST Name File Info using Index" >/dev/null
check "the message line is blank again" test "$(cols 25 1 78)" = "$(printf '%78s' '')"

# --- A missing queue: Unable to open, the prompt again ----------------------------------
start "$work/data" VORUZAZ_LPT1=cups:nosuch
before=$(bells)
f4_to_printer
wait_for "Unable to open file LPT1:..." || not_ok "a missing queue cannot be opened"
check "with the error beep" wait_until bells_since "$before" 1
keys Space
check "then the prompt again" wait_for "ENTER  (1)SCREEN  (2)PRINTER"
keys Escape
wait_gone "ENTER  (1)SCREEN" >/dev/null

# --- A stopped printer likewise; once it is started, 2 prints ----------------------------
: >"$spool/office.out"
cupsdisable office
start "$work/data"
f4_to_printer
wait_for "Unable to open file LPT1:..." || not_ok "a stopped printer cannot be opened"
keys Space
wait_for "ENTER  (1)SCREEN" >/dev/null || not_ok "the prompt after the stopped printer"
cupsenable office
keys 2
wait_for "END of REPORT..." || not_ok "the started printer takes the report"
check "... byte for byte" wait_until printed office "$work/vzlist.out"
keys Space

# --- A spooler that does not answer: Unable to open within the timeout -------------------
start "$work/data" VORUZAZ_LPT1=cups:office
kill -STOP "$cupsd_pid"
f4_to_printer
check "a spooler that does not answer cannot be opened" wait_for "Unable to open file LPT1:..."
kill -CONT "$cupsd_pid"
keys Space
check "the keyboard answers again: the prompt" wait_for "ENTER  (1)SCREEN"
keys Escape
wait_gone "ENTER  (1)SCREEN" >/dev/null

# --- A write the spooler refuses: Error writing, again after a key, Esc leaves no job ---
# The large family's report is larger than the spooler takes in one request.
: >"$spool/office.out"
done_before=$(jobs completed | wc -l)
start "$work/large"
f4_to_printer
wait_for "Error writing to LPT1:..." 400 || not_ok "the refused write is a write failure"
keys Space
check "a retry fails again" wait_for "Error writing to LPT1:..."
keys Escape
wait_for "END of REPORT..." || not_ok "Esc ends the report"
check "no job is named" test "$(cols 25 50 78)" = "$(printf '%29s' '')"
keys Space
check "no job waits in the queue" wait_until no_jobs_waiting
check "no job was made of the half report" test "$(jobs completed | wc -l)" -eq "$done_before"
check "nothing was printed" test ! -s "$spool/office.out"

# --- Esc at the pause: the job is cancelled; a device keeps what it got -------------------
# The device got the report up to the first person's line end (three line
# ends: printer texts 1 to 3, the heading's, the person's), then the closing
# printer text 4 (a form feed).
report_start_on_device() {
  local size
  size=$(stat -c %s "$work/printer.out") &&
    cmp -s -n $((size - 1)) "$work/printer.out" "$work/vzlist.out" &&
    [ "$(tail -c 1 "$work/printer.out" | od -An -tx1)" = " 0c" ] &&
    [ "$(tr -cd '\n' <"$work/printer.out" | wc -c)" -eq 3 ]
}
# <where> [the device's variable]
for case in "spooler" "device VORUZAZ_LPT1=$work/printer.out"; do
  read -r where setting <<<"$case"
  : >"$spool/office.out"
  rm -f "$work/printer.out"
  start "$work/data" $setting
  keys F4
  wait_for "ENTER  (1)SCREEN" >/dev/null
  t send-keys -t zz 2 a # the second key pauses the report after its heading
  wait_for "WAITING..." || not_ok "the report to the $where pauses"
  keys Escape
  wait_for "END of REPORT..." || not_ok "Esc at the pause ends the report to the $where"
  if [ "$where" = spooler ]; then
    check "Esc at the pause: Print job cancelled where the job's name stands" \
      test "$(cols 25 32 78)" = "END of REPORT...   Print job cancelled$(printf '%9s' '')"
    keys Space
    check "... no job waits in the queue" wait_until no_jobs_waiting
    check "... no job was made of it" test "$(jobs completed | wc -l)" -eq "$done_before"
    check "... nothing was printed" test ! -s "$spool/office.out"
  else
    check "Esc at the pause on a device: no job is named" \
      test "$(cols 25 32 78)" = "END of REPORT...$(printf '%31s' '')"
    keys Space
    check "... the device keeps the heading and the first person, then printer text 4" \
      wait_until report_start_on_device
  fi
  wait_for "F4  LIST Name File Info using Index" >/dev/null
done

# --- SIGTERM while the job is open: no job left ------------------------------------------
start "$work/data"
keys F4
wait_for "ENTER  (1)SCREEN" >/dev/null
t send-keys -t zz 2 a # the second key pauses the report after its heading
wait_for "WAITING..." || not_ok "the report to the spooler pauses"
program=$(pgrep -P "$(t display -p -t zz '#{pane_pid}')" -x zizuvive)
kill -TERM "$program"
check "SIGTERM ends the program" wait_for "PROGRAM ENDED"
check "no job waits in the queue" wait_until no_jobs_waiting
check "no job was made of it" test "$(jobs completed | wc -l)" -eq "$done_before"
check "nothing was printed" test ! -s "$spool/office.out"

finish printing
