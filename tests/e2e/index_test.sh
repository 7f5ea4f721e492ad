#!/usr/bin/env bash
# F3 as its users meet it: in an 80×25 tmux pane, driven with real keys.
# The prompts, Esc, the drive prompt with a small sort memory and drive C in
# a temporary folder, the completion message, the new INDEX file on the
# status panel, and SIGTERM during F3. Usage: index_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzindex$$"
no_work_file() { ! ls -A "$work/drive" | grep -qi 'ortwork'; }

mkdir -p "$work/data" "$work/large" "$work/drive" "$work/bin"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzsample" --large "$work/large" >/dev/null || not_ok "large sample written"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/common.blk"

starts=0
start() {  # start <data dir> <sort memory>
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzindex$$-$starts"
  t new-session -d -s zz -x 80 -y 25 \
    "cd '$1' && VORUZAZ_COMMON='$work/common.blk' PATH='$work/bin:/usr/bin:/bin' ZIZUVIVE_SORT_MEMORY='$2' VORUZAZ_DRIVE_C='$work/drive' TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
  t set -g escape-time 0
  t set -g status off
  wait_for "Family File INDEX Program" || not_ok "form appears"
}

# --- Esc at the Select prompt and at the drive prompt -------------------------------
start "$work/data" 9500
keys F3
wait_for "Select:" || not_ok "Select prompt"
check "Select prompt from column 20" \
  test "$(cols 25 20 60)" = "Select:  1)SORTed Index  2)RELATIVE Index"
keys Escape
check "Esc at the Select prompt clears it" wait_gone "Select:"
check "Esc at the Select prompt writes no INDEX file" test ! -e "$work/data/INDEX.DAT"

keys F3
wait_for "Select:" >/dev/null
keys 1
wait_for "Substitute Husband's Surname for Wife's (Y/N)" || not_ok "Y/N question"
check "Y/N question from column 18" test "$(cols 25 18 22)" = "Subst"
keys n
wait_for "Enter Drive ID (A,B,C,...) for SORT Workfile of" || not_ok "drive prompt"
check "drive prompt from column 10" test "$(cols 25 10 14)" = "Enter"
check "Progress Report heading on row 19" test "$(cols 19 12 27)" = "Progress Report:"
check "building phase line on row 20" test "$(cols 20 30 49)" = "Building Index Array"
keys Escape
wait_for "Process Interrupted at " || not_ok "Esc at the drive prompt interrupts"
check "interrupted message from column 23" test "$(cols 25 23 45)" = "Process Interrupted at "
check "no work file after Esc at the drive prompt" no_work_file
keys Enter
check "the report is cleared after the key" wait_gone "Progress Report:"
check "still no INDEX file" test ! -e "$work/data/INDEX.DAT"

# --- A completed run through the work file on drive C ---------------------------------
f3_to_drive_prompt
keys c
wait_for "Process Complete at " || not_ok "the run completes"
check "complete message from column 25" test "$(cols 25 25 44)" = "Process Complete at "
check "all four phase lines" bash -c "
  s=\$(tmux -L '$sock' capture-pane -p -t zz)
  [[ \$s == *'Reading sequence data'* && \$s == *'Sorting sequence data'* && \$s == *'Creating Index File'* ]]"
check "no work file after the run" no_work_file
check "the INDEX file was written" test -s "$work/data/INDEX.DAT"
keys Enter
wait_gone "Process Complete" >/dev/null
check "the status panel shows the new INDEX file's count" \
  test "$(cols 8 46 50)" = "$(cols 6 46 50)"
check "the INDEX file's date is shown" bash -c "[[ '$(cols 8 34 44)' =~ [0-9]{4}$ ]]"
check "the dump finds the INDEX file sound" "$build/vzdump" "$work/data/INDEX.DAT" >/dev/null

# --- vzindex makes the same file ----------------------------------------------
cp "$work/data/INDEX.DAT" "$work/f3.dat"
(cd "$work/data" && VORUZAZ_COMMON="$work/common.blk" ZIZUVIVE_SORT_MEMORY=9500 \
  VORUZAZ_DRIVE_C="$work/drive" "$build/vzindex" --quiet </dev/null >/dev/null 2>"$work/err")
check "vzindex succeeds ($?)" test ! -s "$work/err"
check "vzindex writes the same bytes as F3" cmp -s "$work/f3.dat" "$work/data/INDEX.DAT"
check "vzindex leaves no work file" no_work_file
(cd "$work/data" && "$build/vzindex" --name MISSING.DAT </dev/null >/dev/null 2>"$work/err")
status=$?
check "vzindex: a missing NAME file is exit status 3, a file that cannot be used ($status)" test "$status" -eq 3
check "vzindex: it says which file, in its own words" \
  test "$(cat "$work/err")" = "vzindex: MISSING.DAT: no such file"
check "vzindex: the INDEX file is unchanged" cmp -s "$work/f3.dat" "$work/data/INDEX.DAT"

# --- A relative index by F3 and by vzindex, by generations and by families -----
for order in generations families; do
  answer=1
  [ "$order" = families ] && answer=2
  keys F3
  wait_for "Select:" >/dev/null
  keys 2
  wait_for "Group By 1)GENERATIONS or 2)FAMILIES" || not_ok "Group By prompt ($order)"
  keys "$answer"
  wait_for "Process Complete at " || not_ok "the relative run completes ($order)"
  keys Enter
  wait_gone "Process Complete" >/dev/null
  cp "$work/data/INDEX.DAT" "$work/f3-$order.dat"
  (cd "$work/data" && VORUZAZ_COMMON="$work/common.blk" "$build/vzindex" --quiet --$order \
    </dev/null >/dev/null 2>"$work/err")
  check "vzindex --$order succeeds ($?)" test ! -s "$work/err"
  check "vzindex --$order writes the same bytes as F3" \
    cmp -s "$work/f3-$order.dat" "$work/data/INDEX.DAT"
done
check "the two relative orders differ on the sample family" \
  bash -c "! cmp -s '$work/f3-generations.dat' '$work/f3-families.dat'"

# --- F1 with a NAME file named as a directory and the INDEX file named as it -------
# "NAME.DAT\" opens nothing, so F3 has no NAME file to read; it never
# writes an INDEX file over the file that name leads to.
cp -r "$work/data" "$work/typed"
start "$work/typed" 9500
cp "$work/typed/NAME.DAT" "$work/name.kept"
keys F1 C-End
t send-keys -t zz -l 'NAME.DAT\'
keys Tab Tab C-End
t send-keys -t zz -l 'NAME.DAT'
keys F1
wait_until shows 6 19 32 'NAME.DAT\     ' || not_ok "F1 takes NAME.DAT\ and NAME.DAT"
# The status refresh after F1 cannot open it either, and then finds the
# MISC file without its NAME file: a key for each message.
wait_for "Unable to open file NAME.DAT\\..." >/dev/null && keys Space
wait_for "Unmatched NAME & MISC Files..." >/dev/null && keys Space
wait_gone "Unmatched" >/dev/null
# A program that took the name for NAME.DAT would ask its questions and
# make the index: they are answered, so that it would.
refused_or_asked() { screen | grep -qF -e 'Unable to open file NAME.DAT\...' -e 'Select:'; }
keys F3
wait_until refused_or_asked
if screen | grep -qF 'Select:'; then
  not_ok "F3 with NAME FILE NAME.DAT\\: the NAME file does not open"
  keys 1
  wait_for "Substitute" >/dev/null && keys n
  wait_for "Enter Drive ID" >/dev/null && keys c
  wait_for "Process" >/dev/null
else
  ok "F3 with NAME FILE NAME.DAT\\: the NAME file does not open"
fi
check "... and no index is made" test -z "$(screen | grep 'Process Complete')"
check "the NAME file is unchanged" cmp -s "$work/typed/NAME.DAT" "$work/name.kept"
check "nothing is left beside it" bash -c "! ls -A '$work/typed' | grep -q '~'"

# --- SIGTERM during F3 ---------------------------------------------------------
start "$work/large" 9500
f3_to_drive_prompt
pid=$(pgrep -P "$(t display -p -t zz '#{pane_pid}')" zizuvive)
keys c
seen=no
for i in $(seq 400); do
  ls -A "$work/drive" | grep -qi ortwork && seen=yes && break
  sleep 0.005
done
echo "  (the work file was there when SIGTERM was sent: $seen)"
[ -n "$pid" ] && kill -TERM "$pid"
wait_for "PROGRAM ENDED" >/dev/null || not_ok "SIGTERM ends the program"
check "no work file after SIGTERM" no_work_file
check "no temporary INDEX file after SIGTERM" bash -c "! ls -A '$work/large' | grep -q '~'"
check "the form is gone after SIGTERM" bash -c "! tmux -L '$sock' capture-pane -p -t zz | grep -qF 'Family File INDEX'"
keys "echoed"
check "the terminal echoes again after SIGTERM" wait_for "echoed"

finish "index terminal"
