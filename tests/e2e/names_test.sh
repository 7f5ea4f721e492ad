#!/usr/bin/env bash
# File names beyond ASCII as users meet them: typed into F1 in an 80×25 tmux
# pane (the key decoder takes UTF-8 into code page 437), made by F3 as UTF-8
# files, written into the carrier at F9, and the same files reached by the
# companions under the same names in UTF-8 on their command lines.
# Usage: names_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock="zznames$$"
data="$work/data"

mkdir -p "$data" "$work/drive" "$work/bin"
"$build/vzsample" "$data" >/dev/null || not_ok "sample family written"
cp "$data/NAME.DAT" "$data/Müller.dat"
"$build/vzcommon" defaults | "$build/vzcommon" write - "$work/common.blk"
cat >"$work/bin/davivez" <<STANDIN
#!/bin/sh
echo "DAVIVEZ STARTED"
sleep 30
STANDIN
chmod +x "$work/bin/davivez"
export VORUZAZ_DRIVE_C="$work/drive" ZIZUVIVE_SORT_MEMORY=9500

t new-session -d -s zz -x 80 -y 25 \
  "cd '$data' && VORUZAZ_COMMON='$work/common.blk' PATH='$work/bin:/usr/bin:/bin' TERM=tmux-256color '$build/zizuvive'; echo PROGRAM ENDED; sleep 30"
t set -g escape-time 0
t set -g status off
wait_for "Family File INDEX Program" || not_ok "form appears"

# --- F1: the NAME file in small letters, the INDEX file with a capital Ü ------------
keys F1 C-End
t send-keys -t zz -l 'müller.dat'
keys Tab Tab C-End
t send-keys -t zz -l 'MÜLLER.IDX'
keys F1
check "F1 shows the NAME file with its ü" wait_until shows 6 19 32 'MüLLER.DAT    '
check "... and the INDEX file with its Ü" wait_until shows 8 19 32 'MÜLLER.IDX    '
check "the NAME file Müller.dat is found without regard to case" \
  bash -c "! tmux -L '$sock' capture-pane -p -t zz | grep -qF 'Unable to open file'"

# --- F3 makes the INDEX file under its name in UTF-8 -----------------------------------
f3_to_drive_prompt
keys c
wait_for "Process Complete at " || not_ok "the run completes"
keys Enter
wait_gone "Process Complete" >/dev/null
check "the INDEX file is MÜLLER.IDX in UTF-8" test -s "$data/MÜLLER.IDX"
check "every name in the folder is UTF-8" bash -c "ls -A '$data' | iconv -f UTF-8 -t UTF-8 >/dev/null"
check "the status panel shows the new INDEX file's count" test "$(cols 8 46 50)" = "$(cols 6 46 50)"
cp "$data/MÜLLER.IDX" "$work/f3.idx"

# --- The same names on the companions' command lines reach the same files -------------
in_data() { (cd "$data" && VORUZAZ_COMMON="$work/common.blk" "$@" </dev/null); }
in_data "$build/vzindex" --quiet --name Müller.dat --index "$work/vz.idx" >/dev/null 2>"$work/err"
check "vzindex --name Müller.dat reads the NAME file F1 named ($?)" test ! -s "$work/err"
check "... and writes the bytes F3 wrote" cmp -s "$work/f3.idx" "$work/vz.idx"
in_data "$build/vzindex" --quiet --name MÜLLER.DAT --index MÜLLER.IDX >/dev/null 2>"$work/err"
check "vzindex --index MÜLLER.IDX replaces the file F3 made ($?)" test ! -s "$work/err"
check "... which is still the one INDEX file" \
  test "$(ls -A "$data" | grep -ci '\.idx')" = 1
check "... with the same bytes" cmp -s "$work/f3.idx" "$data/MÜLLER.IDX"
in_data "$build/vzlist" --name Müller.dat --index MÜLLER.IDX >"$work/list" 2>"$work/err"
check "vzlist --name Müller.dat --index MÜLLER.IDX lists the family ($?)" \
  bash -c "test ! -s '$work/err' && test -s '$work/list'"
in_data "$build/vzindex" --quiet --name 'Łódź.dat' >/dev/null 2>"$work/err"
check "a name the code page lacks is looked for as given" grep -qF 'Łódź.dat' "$work/err"

# --- F9 writes the names into the carrier; the companions read them from it ------------
keys F9
wait_for "DAVIVEZ STARTED" || not_ok "F9 starts davivez"
check "the carrier holds the NAME file as typed" \
  grep -qF '"MüLLER.DAT    "' <("$build/vzcommon" print "$work/common.blk")
in_data "$build/vzlist" >"$work/list2" 2>"$work/err"
check "vzlist on the carrier lists the same family ($?)" cmp -s "$work/list" "$work/list2"
mv "$data/Müller.dat" "$work/away.dat"
in_data "$build/vzcheck" >/dev/null 2>"$work/err"
check "vzcheck names a missing file of the carrier readably" grep -qF 'MüLLER.DAT' "$work/err"
in_data "$build/vzindex" --quiet >/dev/null 2>"$work/err"
check "... and so does vzindex" grep -qF 'MüLLER.DAT' "$work/err"

finish "names terminal"
