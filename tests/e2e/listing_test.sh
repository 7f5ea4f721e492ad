#!/usr/bin/env bash
# F4, the indexed listing, as its users meet it: in an 80×25 tmux pane, with
# real keys, onto the screen, a printer mapped to a file or a command, an
# off-line device, a full disk and a spooler that stops reading.
# Usage: listing_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzlist$$"

# Rows 1-24 cell by cell, each character with its colours, without column
# 80, which the form never writes: start-up leaves it as the terminal had
# it, a screen report's clear gives it the normal colours.
form_e() {
  screen_e | python3 -c '
import re, sys
fg, bg = "39", "49"
for n, line in enumerate(sys.stdin.read().split("\n")[:24]):
    cells = []
    for part in re.split("(\x1b\\[[0-9;]*m)", line):
        m = re.fullmatch("\x1b\\[([0-9;]*)m", part)
        if m:
            for code in (m.group(1) or "0").split(";"):
                c = int(code or 0)
                if c == 0: fg, bg = "39", "49"
                elif 30 <= c <= 39 or 90 <= c <= 97: fg = str(c)
                elif 40 <= c <= 49 or 100 <= c <= 107: bg = str(c)
            continue
        cells += [ch + "/" + fg + "/" + bg for ch in part]
    cells += [" /" + fg + "/" + bg] * (80 - len(cells))
    print(n + 1, " ".join(cells[:79]))
'
}
# Whether the form shows, cell for cell, what it showed at $form_before.
form_as_before() { [ "$(form_e)" = "$form_before" ]; }

# An INDEX file over the NAME file in <dir>: the default keys (Surname,
# Given Name, Birth (YMD), ID Number) and the persons in file order.
write_index() {
  python3 - "$1/NAME.DAT" "$1/INDEX.DAT" <<'EOF'
import struct, sys
name = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<h', name, 3)[0]
keys = [0x010A, 0x020F, 0x0304, 0x0802]
head = bytearray(28)
head[0] = ord('X')
head[1] = 14 + 2 * len(keys)
head[2:8] = name[5:11]
struct.pack_into('<hhh', head, 8, 1999, 704, count)
for j, k in enumerate(keys):
    struct.pack_into('<H', head, 14 + 2 * j, k)
body = bytes(head[:14 + 2 * len(keys)]) + b''.join(struct.pack('<h', p) for p in range(1, count + 1))
open(sys.argv[2], 'wb').write(body.ljust(28, b'\0'))
EOF
}

mkdir -p "$work/data" "$work/large" "$work/bin"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzsample" --large "$work/large" >/dev/null || not_ok "large sample family written"
write_index "$work/data"
write_index "$work/large"
persons=$(python3 -c "import struct;print(struct.unpack_from('<h',open('$work/data/NAME.DAT','rb').read(),3)[0])")

# carrier <file> <listing device> [texts 1-3]: the usual block with printer
# texts that show where they go ("<1>", "<2>", CR LF), or none for texts 1-3.
carrier() {
  local t1='<1>' t2='<2>' t3='\\x0D\\x0A'
  if [ "${3-}" = none ]; then t1='' t2='' t3=''; fi
  "$build/vzcommon" defaults |
    sed -e "s/^printer 1 .*/printer 1 \"$t1\"/" -e "s/^printer 2 .*/printer 2 \"$t2\"/" \
      -e "s/^printer 3 .*/printer 3 \"$t3\"/" -e 's/^printer 4 .*/printer 4 "\\x0C"/' \
      -e "s|^file 0 .*|file 0 \"$2\"|" |
    "$build/vzcommon" write - "$1"
}

starts=0
start() { # start <data dir> <carrier> [VAR=value ...]
  local dir=$1 blk=$2
  shift 2
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzlist$$-$starts"
  : >"$work/out"
  t new-session -d -s zz -x 80 -y 25 \
    "trap : INT; cd '$dir' && env $* VORUZAZ_COMMON='$blk' PATH='$work/bin:/usr/bin:/bin' TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  t set -g escape-time 0
  t set -g status off
  t pipe-pane -O -t zz "cat >>'$work/out'"
  wait_for "Family File INDEX Program" >/dev/null || not_ok "form appears"
}

# --- The prompt: other keys beep, Esc cancels -------------------------------------
carrier "$work/lpt1.blk" "LPT1:"
start "$work/data" "$work/lpt1.blk" VORUZAZ_LPT1="$work/printer.out"
form_before=$(form_e)
keys F4
wait_for "ENTER  (1)SCREEN  (2)PRINTER" || not_ok "F4 asks for the output"
check "the prompt from column 26" test "$(cols 25 1 53)" = "$(printf '%25s' '')ENTER  (1)SCREEN  (2)PRINTER"
before=$(bells)
keys x
keys F5
keys 3
check "x, F5 and 3 beep at the prompt" wait_until bells_since "$before" 3
check "the prompt stays" wait_for "ENTER  (1)SCREEN  (2)PRINTER"
keys Escape
check "Esc removes the prompt" wait_gone "ENTER  (1)SCREEN"
check "Esc starts no report" test ! -e "$work/printer.out"
check "the form is untouched" wait_until form_as_before

# --- A report on the screen: pause, go on, END, the form redrawn --------------------
keys F4
wait_for "ENTER  (1)SCREEN"
# The second key arrives while the report runs and pauses it.
# The second key arrives with the first: the report pauses after its heading.
t send-keys -t zz 1 a
wait_for "WAITING..." || not_ok "a key pauses the screen report"
check "WAITING... from column 35" test "$(cols 25 1 44)" = "$(printf '%34s' '')WAITING..."
check "the heading on row 1, cut at column 79" \
  test "$(cols 1 1 80)" = "$(printf '%9sName%23s    BORN       RID    MARRIED      DIED     ' '' '')"
check "the screen was cleared for the report" test "$(cols 2 1 80)" = "$(printf '%80s' '')"
keys b
wait_for "END of REPORT..." || not_ok "the report goes on to its end"
check "person lines of 79 columns scroll within rows 1-24" \
  bash -c "tmux -L '$sock' capture-pane -p -t zz | sed -n 1,23p | grep -cE '^.{36}[ 0-9][ 0-9] [A-Z?][a-z?][a-z?] ' | grep -qE '^(1[0-9]|2[0-3])$'"
check "row 24 is the next line's row (blank)" test "$(cols 24 1 80)" = "$(printf '%80s' '')"
check "END of REPORT... from column 32" test "$(cols 25 1 47)" = "$(printf '%31s' '')END of REPORT..."
last=$(python3 - "$work/data/NAME.DAT" "$persons" <<'EOF'
import sys
rec = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) * 100:][:100]
print(rec[50:70].decode('cp437').rstrip())
EOF
)
check "the last person is on row 23" bash -c "[[ '$(cols 23 1 40)' == '$last'* ]]"
keys Space
wait_for "F4  LIST Name File Info using Index"
check "the whole form is drawn again, cell for cell" wait_until form_as_before

# --- Reading a screen report back at END of REPORT... ---------------------------------
# The largest NAME file scrolls by in a moment. At the end the scroll keys page
# back through every line the report wrote on rows 1-24; any other key ends it.
# wait_row <row> <text>: waits until screen row <row> starts with <text>.
wait_row() {
  local i
  for i in $(seq "$wait_tries"); do
    [[ "$(row "$1")" == "$2"* ]] && return 0
    sleep "$wait_step"
  done
  echo "  (row $1 is: $(row "$1"))"
  return 1
}
# surname <dir> <person>: the person's surname in the NAME file.
surname() {
  python3 -c "import sys; r = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) * 100:][:100]; print(r[50:70].decode('cp437').rstrip())" "$1/NAME.DAT" "$2"
}
screen_heading=$(printf '%9sName%23s    BORN       RID    MARRIED      DIED' '' '')
start "$work/large" "$work/lpt1.blk"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 1
wait_for "END of REPORT..." 1200 || not_ok "the large report reaches its end"
live=$(screen)
keys Home
check "Home: the report's first line on row 1" wait_row 1 "$screen_heading"
check "... and its first person on row 2" wait_row 2 "$(surname "$work/large" 1),"
check "END of REPORT... stays on row 25" test "$(cols 25 1 47)" = "$(printf '%31s' '')END of REPORT..."
keys PgDn
check "PgDn: 23 lines on" wait_row 1 "$(surname "$work/large" 23),"
keys Down
check "Down: one line on" wait_row 1 "$(surname "$work/large" 24),"
keys Up Up
check "Up: one line back" wait_row 1 "$(surname "$work/large" 22),"
keys PgUp
check "PgUp: a screen back, up to the first line" wait_row 1 "$screen_heading"
keys End
check "End: the screen as the report left it" wait_row 23 "$(surname "$work/large" "$(python3 -c "import struct;print(struct.unpack_from('<h',open('$work/large/NAME.DAT','rb').read(),3)[0])")")"
check "... row for row" test "$(screen)" = "$live"
keys Home
wait_row 1 "$screen_heading"
keys Enter
check "any other key ends the report, even scrolled back" wait_for "F4  LIST Name File Info using Index"
start "$work/data" "$work/lpt1.blk" VORUZAZ_LPT1="$work/printer.out"

# --- Esc at the pause ends the report ------------------------------------------------
keys F4
wait_for "ENTER  (1)SCREEN"
t send-keys -t zz 1 a
wait_for "WAITING..." || not_ok "paused again"
keys Escape
wait_for "END of REPORT..." || not_ok "Esc at the pause ends the report"
first=$(python3 -c "import sys; print(open(sys.argv[1], 'rb').read()[150:170].decode('cp437').rstrip())" "$work/data/NAME.DAT")
check "Esc at the pause after the heading: the first person, then the end" \
  bash -c "[[ '$(cols 2 1 40)' == '$first,'* && '$(cols 3 1 80)' =~ ^\ +$ ]]"
keys Space
wait_for "F4  LIST Name File Info using Index"

# --- A printer mapped to a file receives the exact bytes -------------------------------
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "END of REPORT..." || not_ok "printer report ends"
keys Space
check "the form is left as it was after a printer report" wait_until form_as_before
heading=$(printf '%9sName%23s    BORN       RID    MARRIED      DIED     SEX  ' '' '')
first=$(head -c $((6 + 2 + 86 + 2)) "$work/printer.out" | od -An -c | tr -s ' \n' ' ')
expect=$(printf '<1><2>\r\n %s\r\n' "$heading" | od -An -c | tr -s ' \n' ' ')
check "printer texts 1-3, then the heading at margin 1 (page width 80)" test "$first" = "$expect"
lines=$(grep -c $'\r$' "$work/printer.out")
# Texts 1-3, the heading, the persons, and per new page text 4 + text 3 and
# the heading again (58 persons on the first page, 59 on each after it).
check "one line per person and the headings ($lines)" \
  test "$lines" -eq $((1 + 1 + persons + persons / 59 * 2))
check "printer text 4 ends the report" test "$(tail -c 1 "$work/printer.out" | od -An -tx1 | tr -d ' ')" = "0c"

# --- vzlist writes the same report from the same files ---------------------------------
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" -o "$work/vzlist.out")
check "vzlist: exit status 0" test $? -eq 0
check "vzlist writes the bytes F4 sent to the printer" cmp -s "$work/vzlist.out" "$work/printer.out"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" --csv >"$work/list.csv")
check "vzlist --csv: a header and one row per person" \
  test "$(head -1 "$work/list.csv")/$(wc -l <"$work/list.csv")" = \
  $'person,id,surname,given_names,married_surname,sex,birth,birth_mark,death,death_mark,marriage,marriage_date,spouse,spouse_surname,spouse_given_names\r'"/$((persons + 1))"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" --index NONE.DAT 2>/dev/null)
check "vzlist: a missing index is exit status 3, a file that cannot be used" test $? -eq 3
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" --misc NONE.DAT 2>/dev/null)
check "vzlist: a missing MISC file is exit status 3" test $? -eq 3
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" -o /dev/full 2>/dev/null)
check "vzlist: a full disk is exit status 1" test $? -eq 1

# --- vzlist on a terminal that speaks UTF-8: the names as their letters ----------------
# Standard output a terminal and the locale UTF-8: the names in UTF-8, as
# --utf8 writes them; redirected to a file or a pipe, the bytes of code page
# 437 as F4 sends them; --cp437 keeps those on the terminal too.
on_terminal() { # on_terminal <locale> [vzlist options]: the pane's text, scrollback and all
  local locale=$1
  shift
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzlist$$-$starts"
  t new-session -d -s zz -x 80 -y 25 \
    "cd '$work/data' && env LC_ALL=$locale '$build/vzlist' --common '$work/lpt1.blk' $*; echo LISTED; sleep 30"
  t set -g status off
  wait_for LISTED >/dev/null || not_ok "vzlist $* ends on the terminal"
  t capture-pane -p -S - -t zz
}
accented=$(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" --utf8 | grep -c 'Müller')
on_terminal C.UTF-8 >"$work/pane.txt"
check "vzlist to an 80x25 terminal under C.UTF-8: Müller shows as Müller ($accented lines)" \
  test "$accented" -gt 0 -a "$(grep -c 'Müller' "$work/pane.txt")" = "$accented"
on_terminal C.UTF-8 --cp437 >"$work/pane.txt"
check "vzlist --cp437 to that terminal: the bytes of code page 437, no Müller" \
  test -z "$(grep 'Müller' "$work/pane.txt")" -a -n "$(grep -a 'LISTED' "$work/pane.txt")"
on_terminal C >"$work/pane.txt"
check "vzlist to a terminal whose locale is not UTF-8: code page 437" \
  test -z "$(grep 'Müller' "$work/pane.txt")" -a -n "$(grep -a 'LISTED' "$work/pane.txt")"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" >"$work/stdout.out")
check "vzlist to a file through standard output: the bytes F4 sent to the printer" \
  cmp -s "$work/stdout.out" "$work/printer.out"
(cd "$work/data" && "$build/vzlist" --common "$work/lpt1.blk" | cat >"$work/pipe.out")
check "vzlist into a pipe: the same bytes" cmp -s "$work/pipe.out" "$work/printer.out"

# --- ... and a spooler command the same bytes ------------------------------------------
start "$work/data" "$work/lpt1.blk" VORUZAZ_LPT1="'|tee $work/pipe.out'"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "END of REPORT..." || not_ok "report through a command ends"
keys Space
check "the command received the exact bytes" wait_until cmp -s "$work/pipe.out" "$work/printer.out"

# --- An off-line device: Unable to open, then the prompt again ---------------------------
carrier "$work/com1.blk" "COM1:"
start "$work/data" "$work/com1.blk" VORUZAZ_COM1="$work/no/such/dir/printer"
keys F4
wait_for "ENTER  (1)SCREEN"
before=$(bells)
keys 2
wait_for "Unable to open file COM1:..." || not_ok "an off-line device cannot be opened"
check "the error beep" wait_until bells_since "$before" 1
keys Space
wait_for "ENTER  (1)SCREEN" || not_ok "the prompt again"
keys Escape
check "Esc ends it" wait_gone "ENTER  (1)SCREEN"
# A command that cannot be started is an open failure too.
start "$work/data" "$work/com1.blk" VORUZAZ_COM1="'|no-such-spooler-zz'"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "Unable to open file COM1:..." || not_ok "a spooler that cannot start cannot be opened"
keys Space
keys Escape

# --- /dev/full: printer texts 1-3 that cannot be sent are an open failure; -------------
# --- later, Error writing to, a retry fails again, Esc abandons -------------------------
carrier "$work/com2.blk" "COM2:"
start "$work/data" "$work/com2.blk" VORUZAZ_COM2=/dev/full
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "Unable to open file COM2:..." || not_ok "printer texts that a full device refuses"
keys Space
keys Escape
carrier "$work/com2.blk" "COM2:" none
start "$work/data" "$work/com2.blk" VORUZAZ_COM2=/dev/full
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "Error writing to COM2:..." || not_ok "a full device gives a write error"
check "the message from column 28" test "$(cols 25 1 52)" = "$(printf '%27s' '')Error writing to COM2:..."
keys r
wait_for "Error writing to COM2:..." || not_ok "the retry fails again"
keys Escape
wait_for "END of REPORT..." || not_ok "Esc abandons the report"
keys Space
check "the program is still there" wait_for "F4  LIST Name File Info using Index"

# --- A spooler that stops reading: a write error, not the end of the program --------------
carrier "$work/lpt2.blk" "LPT2:"
start "$work/large" "$work/lpt2.blk" VORUZAZ_LPT2="'|head -c 100'"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "Error writing to LPT2:..." || not_ok "a reader that exits gives a write error"
keys r
wait_for "Error writing to LPT2:..." || not_ok "the retry fails again"
keys Escape
wait_for "END of REPORT..." || not_ok "Esc abandons"
keys Space
check "the program is still there" wait_for "F4  LIST Name File Info using Index"
check "no spooler left behind" bash -c "! pgrep -f '^head -c 100$' >/dev/null"

# --- A spooler that takes nothing: the screen says what the program waits for ---------------
# A FIFO whose reader holds it open and reads nothing, already full: the
# first write waits (up to the channel's timeout) with the message line
# saying what is going on, not showing the prompt answered before.
mkfifo "$work/stuck"
(exec 3<>"$work/stuck" && head -c 65536 /dev/zero >&3 && exec sleep 60) &
stuck=$!
carrier "$work/lpt2.blk" "LPT2:"
start "$work/large" "$work/lpt2.blk" VORUZAZ_LPT2="$work/stuck"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
check "a stuck spooler: the program says it is opening LPT2: while it waits" \
  wait_for "Opening file LPT2:" 40
check "the prompt is gone meanwhile" wait_gone "ENTER  (1)SCREEN" 1
wait_for "Unable to open file LPT2:..." 200 || not_ok "the device that takes nothing cannot be opened"
kill "$stuck" 2>/dev/null
keys Space
wait_for "ENTER  (1)SCREEN" || not_ok "the prompt comes again"
keys Escape
check "the program is still there" wait_for "F4  LIST Name File Info using Index"

# --- A listing device that is a file: the old one until the report is complete ------
carrier "$work/file.blk" "LIST.TXT"
printf 'the previous listing\r\n' >"$work/data/LIST.TXT"
data_files=$(ls -A "$work/data")
start "$work/data" "$work/file.blk"
keys F4
wait_for "ENTER  (1)SCREEN"
t send-keys -t zz 2 a
wait_for "WAITING..." || not_ok "a key pauses the report to the file"
check "while the report runs, LIST.TXT is the previous listing" \
  test "$(cat "$work/data/LIST.TXT")" = $'the previous listing\r'
keys Escape
wait_for "END of REPORT..." || not_ok "Esc at the pause ends the report to the file"
keys Space
wait_for "F4  LIST Name File Info using Index"
check "Esc at the pause keeps the previous listing" \
  test "$(cat "$work/data/LIST.TXT")" = $'the previous listing\r'
check "... and leaves nothing beside it" test "$(ls -A "$work/data")" = "$data_files"
keys F4
wait_for "ENTER  (1)SCREEN"
keys 2
wait_for "END of REPORT..." || not_ok "the report to the file ends"
keys Space
check "a complete report replaces the file: the bytes F4 sent to the printer" \
  cmp -s "$work/data/LIST.TXT" "$work/printer.out"
check "... and leaves nothing beside it" test "$(ls -A "$work/data")" = "$data_files"

finish "listing terminal"
