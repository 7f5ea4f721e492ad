# The start every terminal test script (tests/e2e/*_test.sh) shares. Each
# sources it first, the build folder being its own first argument, then sets
# $sock, its tmux server's name. It gives: set -u, LC_ALL, $build, a work
# folder $work holding the tmux sockets; t (tmux on $sock) and a cleanup at
# exit (a script with more to clean up redefines it); the checks of
# tests/checks.sh ($failures, ok, not_ok, check, finish); screen, screen_e,
# row, cols, wait_for, wait_gone, wait_until, keys and f3_to_drive_prompt on
# the pane "zz". The waits are wait_tries steps of wait_step seconds (200 of
# 0.05 unless a script sets them). keys sends keys and does not wait: a test
# waits for what a key is to show (wait_for, wait_until), never for a fixed
# time.
set -u
export LC_ALL=C.UTF-8 # bash counts characters, not bytes, in ${line:i:n}
build=$(cd "$1" && pwd)
work=$(mktemp -d)
# The tmux servers keep their sockets in the work folder: tmux leaves a
# socket behind after kill-server, and the clean-up removes the folder.
export TMUX_TMPDIR="$work"
. "$(dirname "${BASH_SOURCE[0]}")/../checks.sh"
wait_tries=200
wait_step=0.05

t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT


screen() { t capture-pane -p -t zz; }
screen_e() { t capture-pane -p -e -t zz; }
row() { screen | sed -n "${1}p"; }
# cols <row> <first column> <last column>: the characters shown there.
cols() {
  local line
  line=$(row "$1")
  line="$line$(printf '%80s' '')"
  printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}
# wait_for <text> [tries]: waits for a text to appear on the screen, and
# shows the screen when it does not.
wait_for() {
  local i
  for i in $(seq "${2-$wait_tries}"); do
    screen 2>/dev/null | grep -qF -- "$1" && return 0
    sleep "$wait_step"
  done
  echo "  (waited in vain for: $1)"
  screen | sed 's/^/  | /'
  return 1
}
# wait_gone <text> [tries]: waits for a text to leave the screen.
wait_gone() {
  local i
  for i in $(seq "${2-$wait_tries}"); do
    screen 2>/dev/null | grep -qF -- "$1" || return 0
    sleep "$wait_step"
  done
  return 1
}
# wait_until <command...>: waits for a command to succeed (what a key is to
# show that is no text: a cursor place, a bell, bytes in a file).
wait_until() {
  local i
  for i in $(seq "$wait_tries"); do
    "$@" && return 0
    sleep "$wait_step"
  done
  return 1
}
# The bells the program rang, for a script that keeps the pane's output in
# $work/out (pipe-pane); bells_since <count before> <n>: n more since then.
bells() { tr -cd '\007' <"$work/out" | wc -c; }
bells_since() { [ "$(($(bells) - $1))" -eq "$2" ]; }
# shows <row> <first column> <last column> <text>: whether they show it.
shows() { [ "$(cols "$1" "$2" "$3")" = "$4" ]; }
keys() { t send-keys -t zz "$@"; }

# F3 in the pane up to the drive prompt: a sorted index without the
# substitution.
f3_to_drive_prompt() {
  keys F3
  wait_for "Select:" >/dev/null
  keys 1
  wait_for "Substitute" >/dev/null
  keys n
  wait_for "Enter Drive ID" >/dev/null
}
