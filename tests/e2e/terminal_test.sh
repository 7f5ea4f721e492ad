#!/usr/bin/env bash
# The program as its users meet it: in an 80×25 tmux pane, driven with real
# keys, read back with capture-pane. Usage: terminal_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzterm$$"
wait_tries=100 # waits of up to 5 s

# The demo setup: sample family, carrier, stand-in sibling programs.
mkdir -p "$work/data" "$work/bin" "$work/nobin"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/common.blk"
cp "$work/common.blk" "$work/common.orig"
cat >"$work/bin/davivez" <<STANDIN
#!/bin/sh
cp "\$VORUZAZ_COMMON" "$work/received.blk"
echo "DAVIVEZ STARTED"
sleep 30
STANDIN
cat >"$work/bin/vozavid" <<STANDIN
#!/bin/sh
echo "VOZAVID STARTED"
sleep 30
STANDIN
chmod +x "$work/bin/davivez" "$work/bin/vozavid"

starts=0
start() {  # start <PATH> [carrier]; each run gets a server of its own
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzterm$$-$starts"
  t new-session -d -s zz -x 80 -y 25 \
    "trap : INT; cd '$work/data' && VORUZAZ_COMMON='${2-$work/common.blk}' PATH='$1' TERM=${TERM_TYPE:-tmux-256color} '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  t set -g escape-time 0
  t set -g status off
  t pipe-pane -O -t zz "cat >>'$work/out'"
}

# --- The form, cell for cell -------------------------------------------------
: >"$work/out"
start "$work/bin:/usr/bin:/bin"
wait_for "Family File INDEX Program" || not_ok "form appears"
check "title centred from column 20 of row 3" \
  test "$(cols 3 20 58)" = "* * *  Family File INDEX Program  * * *"
check "frame in double lines" \
  test "$(cols 1 1 3)" = "╔══" -a "$(cols 24 79 79)" = "╝" -a "$(cols 12 1 1)" = "║"
check "file names in their fields" test "$(cols 6 8 32)" = "NAME FILE: NAME.DAT      "
check "status panel shows the NAME update date and count" \
  bash -c "[[ '$(cols 6 34 50)' =~ ^[\ 0-9][0-9]\ [A-Z][a-z][a-z]\ [0-9]{4}\ [\ 0-9]{4}[0-9]$ ]]"
check "no INDEX file: date blank, count 0" test "$(cols 8 34 50)" = "                0"
check "default index settings" test "$(cols 6 55 75)" = "Surname      1  A  10"
# Colours (capture-pane -e writes each attribute where it changes): the frame
# in bright cyan on blue, the title in bright white, values in yellow, the
# name fields black on cyan, the numeric fields black on grey.
esc=$'\e'
check "frame in the frame colours" grep -qF "${esc}[96m${esc}[44m╔═" <(screen_e | sed -n 1p)
check "title in the heading colours" grep -qF "${esc}[97m* * *  Family" <(screen_e | sed -n 3p)
check "values, text and numeric fields in their colours" bash -c "
  line=\$(tmux -L '$sock' capture-pane -p -e -t zz | sed -n 6p)
  [[ \$line == *'${esc}[30m${esc}[46mNAME.DAT'* && \$line == *'${esc}[93m14 Mar'* &&
     \$line == *'${esc}[30m${esc}[47m1${esc}'* ]]"

# --- Keys that select no command beep ------------------------------------------
before=$(bells)
keys F5
wait_until bells_since "$before" 1
keys F10
wait_until bells_since "$before" 2
# Esc alone is a key once the escape time has passed: its bell says so.
keys Escape
wait_until bells_since "$before" 3
keys a
check "F5, F10, Esc and a key beep once each" wait_until bells_since "$before" 4

# --- F1: edit a file name with real keys ---------------------------------------
keys F1
wait_for "Change FILE Names, then Press F1" || not_ok "F1 prompt"
check "F1 highlighted while editing" bash -c "[[ '$(screen_e | sed -n 12p)' == *$'\e[97m'*F1* ]]"
keys Tab C-End
keys m i s c 2 . d a t
check "typed letters become capitals" wait_until shows 7 19 32 "MISC2.DAT     "
cursor() { t display -p -t zz '#{cursor_y},#{cursor_x}'; }
cursor_at() { [ "$(cursor)" = "$1" ]; }
keys Home
check "Home goes to the first field" wait_until cursor_at "5,18"
keys BTab
check "Shift+Tab from the first field goes to the last" wait_until cursor_at "8,18"
before=$(bells)
bells_and_cursor() { [ "$(($(bells) - before)),$(cursor)" = "$1" ]; }
keys Left
keys Up
keys Right
check "Left at a field's first cell and Up beep, Right moves" \
  wait_until bells_and_cursor "2,8,19"
keys F1
wait_for "Unable to open file MISC2.DAT..." || not_ok "missing MISC file reported after F1"
keys Space
wait_gone "Unable to open file" || not_ok "message removed by a key"

# --- Typing one character sends a few bytes, not a redrawn screen --------------
keys F1
wait_for "Change FILE Names"
size=$(stat -c %s "$work/out")
keys x
# The X on the screen, and in the output that the pane received.
wait_until shows 6 19 19 X
wait_until bash -c "tail -c +$((size + 1)) '$work/out' | grep -q X"
sent=$(($(stat -c %s "$work/out") - size))
check "one typed character sends a few bytes ($sent)" test "$sent" -lt 40
t send-keys -t zz -l 'ü€'
check "UTF-8 typed becomes code page 437; a character it lacks is refused" \
  wait_until shows 6 19 21 "XüM"
keys Escape
# The refresh after Esc reports the missing MISC2.DAT again.
wait_for "Unable to open file MISC2.DAT..." && keys Space
names_shown() { [ "$(cols 6 19 32)/$(cols 7 19 32)" = "$1" ]; }
check "Esc restores the names" wait_until names_shown "NAME.DAT      /MISC2.DAT     "

# --- F2 --------------------------------------------------------------------------
keys F2
wait_for "Change INDEX Parameters, then Press F1"
keys 2 Tab Tab 1 F1
settings_shown() { [ "$(cols 6 55 75)/$(cols 7 55 75)/$(cols 13 68 68)" = "$1" ]; }
check "F2 renumbers the settings" \
  wait_until settings_shown "Surname      2  A  10/Given Name   1  A  15/4"

# --- F9 hands over with the carrier written back --------------------------------
keys F1 Tab C-End
keys o t h e r . d a t F1
keys Space
keys F9
wait_for "DAVIVEZ STARTED" || not_ok "F9 starts davivez"
check "davivez received the changed MISC name" \
  grep -q '^file 4 "OTHER.DAT     "$' <("$build/vzcommon" print "$work/received.blk")
check "other members reach davivez unchanged" \
  cmp -s <("$build/vzcommon" print "$work/received.blk" | grep -v '^file 4 ') \
  <("$build/vzcommon" print "$work/common.orig" | grep -v '^file 4 ')

# --- F9 without davivez: the retry message, every key retries -------------------
cp "$work/common.orig" "$work/common.blk"
start "$work/nobin:/usr/bin:/bin"
wait_for "Family File INDEX Program"
keys F9
wait_for "Put PROGRAM disk in default drive..." || not_ok "retry message"
check "retry message from column 22" \
  test "$(cols 25 1 57)" = "                     Put PROGRAM disk in default drive..."
cp "$work/bin/davivez" "$work/nobin/davivez"
keys x
wait_for "DAVIVEZ STARTED" || not_ok "a key retries the hand-over"

# --- A terminal too small, and Ctrl+C -----------------------------------------------
cp "$work/common.orig" "$work/common.blk"
rm -f "$work/nobin/davivez"
start "$work/bin:/usr/bin:/bin"
wait_for "Family File INDEX Program"
t resize-window -t zz -x 60 -y 20
check "a small terminal gets a notice" wait_gone "Family File INDEX"
t resize-window -t zz -x 80 -y 25
wait_for "Family File INDEX Program" || not_ok "the form comes back"
keys C-c
check "Ctrl+C ends the program" wait_for "PROGRAM ENDED"
check "the terminal is given back after Ctrl+C" wait_gone "Family File INDEX"

for signal in TERM HUP; do
  start "$work/bin:/usr/bin:/bin"
  wait_for "Family File INDEX Program"
  pkill "-$signal" -f "^$build/zizuvive"
  wait_for "PROGRAM ENDED" >/dev/null
  check "SIG$signal ends the program and gives the terminal back" \
    bash -c "tmux -L '$sock' capture-pane -p -t zz | grep -q 'PROGRAM ENDED' &&
             ! tmux -L '$sock' capture-pane -p -t zz | grep -qF 'Family File INDEX'"
done

# An 8-colour terminal shows bright colours as bold.
TERM_TYPE=screen start "$work/bin:/usr/bin:/bin"
wait_for "Family File INDEX Program"
check "8 colours: the bright title is bold" grep -qF "${esc}[1m" <(screen_e | sed -n 3p)
check "8 colours: the frame characters still show" test "$(cols 1 1 3)" = "╔══"

# --- No carrier, a damaged one ------------------------------------------------------
start "$work/bin:/usr/bin:/bin" "$work/none.blk"
wait_for "VOZAVID STARTED" || not_ok "no carrier hands over to vozavid"
"$build/vzcommon" defaults | sed 's/^beep .*/beep 0 2/' | "$build/vzcommon" write - "$work/zero.blk"
start "$work/bin:/usr/bin:/bin" "$work/zero.blk"
wait_for "VOZAVID STARTED" || not_ok "a beep frequency of 0 hands over to vozavid"
printf 'VZCB\001\000\120' >"$work/bad.blk"
msg=$(cd "$work/data" && VORUZAZ_COMMON="$work/bad.blk" PATH="$work/bin:/usr/bin:/bin" "$build/zizuvive" 2>&1 </dev/null)
status=$?
check "damaged carrier: exit status 2 ($status)" test "$status" -eq 2
check "damaged carrier: one-line message" \
  test "$msg" = "zizuvive: $work/bad.blk: damaged common block (beep members truncated)"

finish "terminal"
