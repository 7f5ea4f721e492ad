#!/usr/bin/env bash
# The program in the terminals people use today: a TERM without a terminal
# description, the usual 80×24 window, Ctrl+Z and fg from a shell with job
# control, a pasted path, and terminals without a screen of the program's
# own. Usage: emulators_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzemu$$"
wait_tries=100 # waits of up to 5 s

mkdir -p "$work/data" "$work/bin" "$work/nobin"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/common.blk"
cp "$work/common.blk" "$work/common.orig"
cat >"$work/bin/davivez" <<STANDIN
#!/bin/sh
echo "DAVIVEZ STARTED TERM=\$TERM"
sleep 30
STANDIN
chmod +x "$work/bin/davivez"

starts=0
# start <TERM> <rows> [PATH]: the program in a pane of its own server.
start() {
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzemu$$-$starts"
  cp "$work/common.orig" "$work/common.blk"
  t new-session -d -s zz -x 80 -y "$2" \
    "trap : INT; cd '$work/data' && VORUZAZ_COMMON='$work/common.blk' PATH='${3-$work/bin:/usr/bin:/bin}' TERM='$1' '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  t set -g escape-time 0
  t set -g status off
  : >"$work/out"
  t pipe-pane -O -t zz "cat >>'$work/out'"
}
title="Family File INDEX Program"

# --- A TERM that has no terminal description ----------------------------------
start xterm-zz-emulator 25
check "an unknown TERM shows the form" wait_for "$title"
keys F9
wait_for "DAVIVEZ STARTED" || not_ok "F9 hands over"
check "the user is told which description was used" \
  wait_for "zizuvive: TERM=xterm-zz-emulator has no terminal description"
check "the next program gets TERM as it was" wait_for "DAVIVEZ STARTED TERM=xterm-zz-emulator"

# --- 80×24 ---------------------------------------------------------------------
# tmux does not take the size asked of it, so the notice stays and says how.
start tmux-256color 24
check "80x24: the notice says the size" wait_for "(now 80 x 24)"
check "80x24: and how to make it so" wait_for "resize-window -x 80 -y 25."
t resize-window -t zz -x 80 -y 25
check "at 80x25 the form comes" wait_for "$title"
keys C-c
wait_for "PROGRAM ENDED" >/dev/null

# --- Ctrl+Z and fg, from a shell with job control ----------------------------------
t kill-server 2>/dev/null
sock="zzemu$$-jobs"
cp "$work/common.orig" "$work/common.blk"
t new-session -d -s zz -x 80 -y 25 "env PS1='zz\$ ' bash --norc --noprofile -i"
t set -g escape-time 0
t set -g status off
wait_for 'zz$' >/dev/null
keys -l "cd '$work/data' && VORUZAZ_COMMON='$work/common.blk' PATH='$work/bin:/usr/bin:/bin' TERM=tmux-256color '$build/zizuvive'"
keys Enter
wait_for "$title" || not_ok "the form in the job-control shell"
keys C-z
check "Ctrl+Z stops the program" wait_for "Stopped"
check "and gives the shell its screen back" wait_gone "$title"
keys -l 'fg'
keys Enter
check "fg brings the form back" wait_for "$title"
check "the form is redrawn whole" wait_until shows 6 8 32 "NAME FILE: NAME.DAT      "
keys F1
check "keys work after fg" wait_for "Change FILE Names, then Press F1"
keys Escape
sleep 0.3
keys C-c
check "the shell is back after Ctrl+C" wait_gone "$title"

# --- A pasted path ---------------------------------------------------------------
start tmux-256color 25
wait_for "$title" || not_ok "form appears"
keys F1
wait_for "Change FILE Names, then Press F1"
before=$(bells)
t set-buffer -b zzpath "/home/ann/family/NAME.DAT"
t paste-buffer -p -b zzpath -t zz
names() { [ "$(cols 6 19 32)/$(cols 7 19 32)/$(cols 8 19 32)/$(cols 9 19 32)" = "$1" ]; }
check "a paste fills the current field alone, cut at its width" \
  wait_until names "/HOME/ANN/FAMI/MISC.DAT      /INDEX.DAT     /RELATIVE.DAT  "
check "what does not fit gets one beep" wait_until bells_since "$before" 1
cursor_at() { [ "$(t display -p -t zz '#{cursor_y},#{cursor_x}')" = "$1" ]; }
check "the cursor stays in the field" wait_until cursor_at "5,31"
keys Tab
t set-buffer -b zzmisc "misc2.dat"
t paste-buffer -p -b zzmisc -t zz
check "a paste that fits, in the field the cursor is in" \
  wait_until names "/HOME/ANN/FAMI/MISC2.DAT     /INDEX.DAT     /RELATIVE.DAT  "
check "a paste that fits does not beep" bells_since "$before" 1
keys Escape
sleep 0.3
keys C-c
wait_for "PROGRAM ENDED" >/dev/null

# --- Terminals without a screen of the program's own ---------------------------------
for type in linux vt100; do
  # Ctrl+C, and the program's own end (F9 without davivez, then Esc).
  start "$type" 25
  wait_for "$title" || not_ok "$type: form appears"
  keys C-c
  wait_for "PROGRAM ENDED" >/dev/null
  check "TERM=$type: the form is cleared after Ctrl+C" wait_gone "$title"
  start "$type" 25 "$work/nobin:/usr/bin:/bin"
  wait_for "$title"
  keys F9
  wait_for "Put PROGRAM disk in default drive..." >/dev/null
  keys Escape
  wait_for "PROGRAM ENDED" >/dev/null
  check "TERM=$type: the form is cleared when the program ends" wait_gone "$title"
done

finish "emulators"
