#!/usr/bin/env bash
# Start-up and F9 with unusual carriers and terminals, in an 80×25 tmux pane:
# a carrier that is a symbolic link is written back at F9 through the link,
# F9 without davivez or with a carrier that cannot be written, and a terminal that cannot place the cursor gets a one-line refusal
# instead of a blank screen. Usage: carrier_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zzcarrier0"
starts=0
wait_tries=100 # waits of up to 5 s
cleanup() { # every server the runs started
  local n
  for n in $(seq 0 "$starts"); do tmux -L "zzcarrier$n" -f /dev/null kill-server 2>/dev/null; done
  rm -rf "$work"
}
start() { # start <carrier> [TERM [PATH]]; each run gets a server of its own
  t kill-server 2>/dev/null
  starts=$((starts + 1))
  sock="zzcarrier$starts"
  t new-session -d -s zz -x 80 -y 25 \
    "cd '$work/data' && VORUZAZ_COMMON='$1' PATH='${3:-$work/bin:/usr/bin:/bin}' TERM=${2:-tmux-256color} '$build/zizuvive'; echo PROGRAM ENDED \$?; sleep 30"
  t set -g escape-time 0
  t set -g status off
}

mkdir -p "$work/data" "$work/bin" "$work/real"
"$build/vzsample" "$work/data" >/dev/null || not_ok "sample family written"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/real/common.blk"
cp "$work/real/common.blk" "$work/common.orig"
cat >"$work/bin/davivez" <<STANDIN
#!/bin/sh
cp "\$VORUZAZ_COMMON" "$work/received.blk"
echo "DAVIVEZ STARTED"
sleep 30
STANDIN
chmod +x "$work/bin/davivez"

# --- F9 through a symbolic link --------------------------------------------------
ln -s real/common.blk "$work/link.blk"
start "$work/link.blk"
wait_for "Family File INDEX Program" || not_ok "form appears on a linked carrier"
keys F1 Tab C-End
keys o t h e r . d a t F1
keys Space
keys F9
wait_for "DAVIVEZ STARTED" || not_ok "F9 starts davivez"
check "the link is still a link" test -L "$work/link.blk"
check "the file it points to has the changed MISC name" \
  grep -q '^file 4 "OTHER.DAT     "$' <("$build/vzcommon" print "$work/real/common.blk")
check "davivez received the same block" cmp -s "$work/received.blk" "$work/real/common.blk"
check "nothing is left beside the carrier" test "$(ls -A "$work/real")" = common.blk
check "nothing is left beside the link" test -z "$(ls -A "$work" | grep zizuvive)"

# --- F9 with no davivez anywhere: Esc at the retry message ends the program -------
mkdir -p "$work/nobin"
cp "$work/common.orig" "$work/real/common.blk"
start "$work/real/common.blk" tmux-256color "$work/nobin:/usr/bin:/bin"
wait_for "Family File INDEX Program" || not_ok "form appears"
keys F1 Tab C-End
keys o t h e r . d a t F1
keys Space
keys F9
wait_for "Put PROGRAM disk in default drive..." || not_ok "no davivez: the retry message"
keys x
wait_for "Put PROGRAM disk in default drive..." || not_ok "another key retries"
check "... and the program is still there" test -z "$(screen | grep 'PROGRAM ENDED')"
keys Escape
check "Esc ends the program with exit status 0" wait_for "PROGRAM ENDED 0"
check "the carrier was written first" \
  grep -q '^file 4 "OTHER.DAT     "$' <("$build/vzcommon" print "$work/real/common.blk")

# --- F9 with a carrier that cannot be written: said so, a key retries ---------------
# The carrier's folder goes away while the program runs (a removed disk);
# anyone, root included, then fails to write it.
mkdir -p "$work/gone"
cp "$work/common.orig" "$work/gone/common.blk"
start "$work/gone/common.blk"
wait_for "Family File INDEX Program" || not_ok "form appears"
mv "$work/gone" "$work/away"
keys F9
check "the message says the common block could not be written, and why" \
  wait_for "Unable to write the common block: No such file or directory..."
check "... not that a disk is missing" test -z "$(screen | grep 'PROGRAM disk')"
keys x
check "a key tries again" wait_for "Unable to write the common block: No such file or directory..."
check "the carrier is as it was" cmp -s "$work/away/common.blk" "$work/common.orig"
check "... with nothing left beside it" test "$(ls -A "$work/away")" = common.blk
mv "$work/away" "$work/gone"
keys x
check "once it can be written, davivez is started" wait_for "DAVIVEZ STARTED"
check "the carrier is whole" cmp -s "$work/gone/common.blk" "$work/received.blk"
check "nothing is left beside it" test "$(ls -A "$work/gone")" = common.blk

# --- A terminal that cannot place the cursor ----------------------------------------
cp "$work/common.orig" "$work/real/common.blk"
start "$work/real/common.blk" dumb
wait_for "PROGRAM ENDED" || not_ok "TERM=dumb: the program ends"
check "TERM=dumb: one line saying why, exit status 1" test "$(screen | grep -v '^$')" = \
  "zizuvive: cannot use the terminal: TERM=dumb cannot place the cursor
PROGRAM ENDED 1"
check "TERM=dumb: the carrier is untouched" cmp -s "$work/real/common.blk" "$work/common.orig"

finish "carrier"
