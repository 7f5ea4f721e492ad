#!/usr/bin/env bash
# The README's code blocks, run as a new user runs them: every command on a
# scratch home and folder (the build on hand, a sample family in
# ~/family), and what a block shows compared with what the command prints.
#
# A mark on the line before a block (blank lines between allowed) says how
# it is checked; a block may be indented by four spaces or fenced with ```:
#
#   <!-- readme-test: run -->            bash runs it (the programs on PATH,
#                                        as after Install); it must succeed
#   <!-- readme-test: terminal -->       bash runs it in an 80x25 tmux pane,
#                                        with only the system's folders on
#                                        PATH (the block says where the
#                                        programs are); it must bring up the
#                                        program's main form, which F9 and
#                                        Esc then leave (no davivez)
#   <!-- readme-test: output COMMAND --> the block is what COMMAND prints (the
#                                        programs on PATH): its lines in
#                                        order, "..." for lines left out
#
#   <!-- readme-test: skip REASON -->    not run, and the reason is shown
#
# Every block runs in a fresh scratch source folder (build/ is the build at
# hand) with a fresh scratch home whose ~/family holds the sample family,
# and then once more there, as a user repeats a flow: both runs must pass,
# and the source folder must hold nothing new afterwards.
#
# A block without a mark is checked when it is one this test knows (the
# text form that begins "# VORUZAZ common block" is an output of vzcommon
# defaults; one that starts zizuvive is a terminal block); any other is not
# run and is listed as such. A mark of an unknown kind fails.
# Usage: readme_test.sh <build dir>
. "$(dirname "$0")/common.sh"
sock_base="zzreadme$$"
sock=$sock_base
runs=0
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md

# fresh: a new scratch, the source folder holding only the build, HOME a
# family.
fresh() {
  rm -rf "$work/src" "$work/home"
  mkdir -p "$work/src" "$work/home/family"
  ln -s "$build" "$work/src/build"
  "$build/vzsample" "$work/home/family" >/dev/null || not_ok "sample family written"
}
mkdir -p "$work/blocks"
fresh
persons=$(python3 -c "import struct;print(struct.unpack_from('<h',open('$work/home/family/NAME.DAT','rb').read(),3)[0])")
# clean_source: the scratch source folder holds the build alone.
clean_source() {
  local left
  left=$(cd "$work/src" && ls -A | grep -vx build)
  [ -z "$left" ] && return 0
  echo "  left in the source folder:" $left
  return 1
}
# in_scratch <command...>: in the scratch source folder, with a user's
# environment and the programs on PATH.
in_scratch() {
  (cd "$work/src" && env -i HOME="$work/home" PATH="$build:/usr/bin:/bin" LC_ALL=C.UTF-8 TERM=tmux-256color "$@")
}

# Each block into blocks/N.sh (N its first line), its mark in blocks/N.mark.
python3 - "$readme" "$work/blocks" <<'PY'
import re, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
out = sys.argv[2]
def mark_before(i):
    j = i - 1
    while j >= 0 and lines[j].strip() == "":
        j -= 1
    m = re.fullmatch(r"\s*<!--\s*readme-test:\s*(.*?)\s*-->\s*", lines[j]) if j >= 0 else None
    return m.group(1) if m else ""
i = 0
while i < len(lines):
    line = lines[i]
    body = None
    if line.startswith("```"):
        j = i + 1
        while j < len(lines) and not lines[j].startswith("```"):
            j += 1
        body, start, i = lines[i + 1:j], i, j + 1
    elif line.startswith("    ") and (i == 0 or lines[i - 1].strip() == "" or lines[i - 1].lstrip().startswith("<!--")):
        j = i
        while j < len(lines) and (lines[j].startswith("    ") or (lines[j].strip() == "" and j + 1 < len(lines) and lines[j + 1].startswith("    "))):
            j += 1
        body, start, i = [l[4:] for l in lines[i:j]], i, j
    else:
        i += 1
        continue
    n = start + 1
    open(f"{out}/{n}.sh", "w", encoding="utf-8").write("\n".join(body) + "\n")
    open(f"{out}/{n}.mark", "w", encoding="utf-8").write(mark_before(start) + "\n")
PY

# shows <block> <command>: the block's lines appear in the command's output
# in order, those not parted by "..." on consecutive lines.
shows() {
  in_scratch bash -c "$2" >"$work/shown" 2>&1 || return 1
  python3 - "$1" "$work/shown" <<'PY'
import sys
want = open(sys.argv[1], encoding="utf-8").read().rstrip("\n").split("\n")
got = open(sys.argv[2], encoding="utf-8").read().rstrip("\n").split("\n")
at, glued = 0, False
for w in want:
    if w.strip() == "...":
        glued = False
        continue
    if glued:
        if at >= len(got) or got[at] != w:
            print(f"  line {w!r} does not follow {got[at - 1]!r}")
            sys.exit(1)
        at += 1
    else:
        try:
            at = got.index(w, at) + 1
        except ValueError:
            print(f"  line {w!r} is not printed (after line {at})")
            sys.exit(1)
    glued = True
PY
}

# runs <block>: bash runs it; what it printed is shown when it fails.
runs() {
  in_scratch bash -e "$1" >"$work/ran" 2>&1 && return 0
  sed 's/^/  | /' "$work/ran" | tail -20
  return 1
}

blocks=0
for n in $(cd "$work/blocks" && ls -- *.sh | sed 's/\.sh$//' | sort -n); do
  sh="$work/blocks/$n.sh"
  mark=$(cat "$work/blocks/$n.mark")
  if [ -z "$mark" ]; then
    if [ "$(head -1 "$sh")" = "# VORUZAZ common block" ]; then
      mark="output vzcommon defaults"
    elif grep -qE '(^|\s)(\S*/)?zizuvive(\s|$)' "$sh"; then
      mark=terminal
    fi
  fi
  kind=${mark%% *}
  arg=${mark#"$kind"}
  arg=${arg# }
  what="README line $n ($(head -1 "$sh"))"
  blocks=$((blocks + 1))
  case "$kind" in
  skip)
    echo "skip - $what: $arg"
    ;;
  "")
    echo "skip - $what: no readme-test mark, not run"
    ;;
  run)
    # A block for a program this machine lacks (scripts/setup-packages test
    # installs it) is not run.
    missing=
    for program in gramps; do
      if grep -qE "(^|[|&;] *)$program " "$sh" && ! command -v "$program" >/dev/null; then
        missing=$program
      fi
    done
    if [ -n "$missing" ]; then
      echo "skip - $what: $missing is not installed"
      continue
    fi
    fresh
    for pass in first second; do
      check "$what runs ($pass run)" runs "$sh"
    done
    check "... and leaves nothing in the source folder" clean_source
    ;;
  output)
    fresh
    for pass in first second; do
      check "$what is what '$arg' prints ($pass run)" shows "$sh" "$arg"
    done
    check "... and leaves nothing in the source folder" clean_source
    ;;
  terminal)
    fresh
    for pass in first second; do
      t kill-server 2>/dev/null
      # A server of its own for each run: a new session asked of a server
      # that is still going away can find it gone.
      runs=$((runs + 1))
      sock="$sock_base-$runs"
      t new-session -d -s zz -x 80 -y 25 \
        "cd '$work/src' && env -i HOME='$work/home' PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM=tmux-256color bash -e '$sh'; echo BLOCK ENDED \$?; sleep 30"
      t set -g escape-time 0
      t set -g status off
      check "$what brings up the main form ($pass run)" wait_for "Family File INDEX Program"
      check "... on the family in ~/family ($persons persons)" \
        bash -c "tmux -L '$sock' capture-pane -p -t zz | sed -n 6p | grep -q ' $persons '"
      keys F9
      check "... F9 without davivez: the retry message" wait_for "Put PROGRAM disk in default drive..."
      keys Escape
      check "... and Esc ends it with exit status 0" wait_for "BLOCK ENDED 0"
    done
    t kill-server 2>/dev/null
    check "... and leaves nothing in the source folder" clean_source
    ;;
  *)
    not_ok "$what: unknown readme-test mark '$mark'"
    ;;
  esac
done
check "the README has code blocks ($blocks)" test "$blocks" -gt 0

finish "README"
