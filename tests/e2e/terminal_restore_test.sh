#!/usr/bin/env bash
# The terminal console on a real terminal (tmux): raw keys while it waits,
# the user's mode back exactly after a fatal exit, SIGTERM, SIGHUP and
# around a command; arrow keys and other sequences as a terminal sends them;
# Shift-JIS drawn with one column per byte.
set -uo pipefail
: "${ZEV_CONSOLE_CHECK:?ZEV_CONSOLE_CHECK must name zev-console-check}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

check=$ZEV_CONSOLE_CHECK

# raw_while_waiting SESSION: the pane is in raw mode while a key is awaited.
raw_while_waiting() {
  local mode
  mode=$(e2e_stty_now "$1" | tr "\n;" "  ")
  case " $mode " in
    *" -icanon "*) ;;
    *) e2e_fail "$1: line editing still on while waiting for a key" ;;
  esac
  case " $mode " in
    *" -echo "*) ;;
    *) e2e_fail "$1: echo still on while waiting for a key" ;;
  esac
  case " $mode " in
    *" -isig "*) ;;
    *) e2e_fail "$1: signal keys still on while waiting for a key" ;;
  esac
  case " $mode " in
    *" opost "*) ;;
    *) e2e_fail "$1: output processing turned off" ;;
  esac
}

mode_restored() {
  local before after
  before=$(e2e_stty_before "$1")
  after=$(e2e_stty_after "$1")
  e2e_check -n "$before" "$1: no terminal mode recorded"
  e2e_check "$before" = "$after" "$1: terminal mode not restored (before $before, after $after)"
}

# A key, then the fatal-exit path.
e2e_start fatal 80 24 "$check" fatal
e2e_wait_for fatal "ready for a key" || e2e_fail "fatal: not started"
raw_while_waiting fatal
e2e_keys fatal x
e2e_wait_exit fatal || e2e_fail "fatal: did not end"
e2e_check "$(e2e_status fatal)" = 1 "fatal: exit status $(e2e_status fatal), not 1"
e2e_wait_for fatal "fatal exit" 2 || e2e_fail "fatal: message not shown"
e2e_capture fatal | grep -qF "key=78" || e2e_fail "fatal: key x not read"
mode_restored fatal

# Signals while a key is awaited (SIGPIPE: output into a closed pipe).
for sig in TERM HUP PIPE; do
  s=sig$sig
  e2e_start "$s" 80 24 "$check" wait
  e2e_wait_for "$s" "ready for a key" || e2e_fail "$s: not started"
  raw_while_waiting "$s"
  pid=$(e2e_pid "$s")
  if [ -n "$pid" ]; then kill -s "$sig" "$pid"; else e2e_fail "$s: no process"; fi
  e2e_wait_exit "$s" || e2e_fail "$s: did not end"
  mode_restored "$s"
done
e2e_check "$(e2e_status sigTERM)" = 143 "SIGTERM: status $(e2e_status sigTERM), not death by the signal"

# A command runs in the user's mode; raw again afterwards. Keys typed while
# it runs, which it leaves unread, are not taken as keys afterwards.
# The command goes on once the keys are in (echoed by the terminal), at
# the latest after 10 s.
e2e_start run 80 24 "$check" run "stty -g > '$E2E_DIR/inside'; echo command-ran; \
  for i in \$(seq 200); do [ -e '$E2E_DIR/go' ] && break; sleep 0.05; done"
e2e_wait_for run "command-ran" || e2e_fail "run: command did not run"
e2e_keys run z z
e2e_wait_for run "zz" || e2e_fail "run: keys not typed into the command"
touch "$E2E_DIR/go"
e2e_wait_for run "back, ready for a key" || e2e_fail "run: did not come back"
e2e_check "$(cat "$E2E_DIR/inside" 2>/dev/null)" = "$(e2e_stty_before run)" "run: command not in the user's mode"
raw_while_waiting run
e2e_keys run k
e2e_wait_exit run || e2e_fail "run: did not end"
got=$(e2e_capture run | grep -o 'key=..' | tr '\n' ' ')
e2e_check "$got" = "key=6b " "run: keys read after the command: '$got'"
mode_restored run

# Keys as the terminal sends them: arrows in both cursor modes, PgUp, PgDn,
# Home and End as named keys (above the byte range), swallowed sequences, a
# lone ESC.
e2e_start keys 80 24 "$check" keys
e2e_wait_for keys "ready for keys" || e2e_fail "keys: not started"
e2e_keys keys Up Down Right Left
printf -v ss3 '\033OA\033OB'
e2e_keys keys -l "$ss3"
e2e_keys keys F1 F5 PageUp NPage Home End C-Up
e2e_keys keys Escape
e2e_wait_for keys "key=1b" || e2e_fail "keys: lone ESC not read"
e2e_keys keys q
e2e_wait_exit keys || e2e_fail "keys: did not end"
got=$(e2e_capture keys | grep -o 'key=[0-9a-f]*' | tr '\n' ' ')
e2e_check "$got" = "key=38 key=32 key=36 key=34 key=38 key=32 key=101 key=102 key=103 key=104 key=1b key=71 " \
  "keys: read '$got'"
mode_restored keys

# One column per byte on a UTF-8 terminal: the cursor stops right behind
# each sample. With ZEV_AMBIWIDTH=2 the ambiguous ※ is taken as 2 wide.
# sample_columns SESSION: row:column (from 0) of the cursor after each
# sample, into $columns.
sample_columns() {
  local session=$1 n
  columns=
  for n in 1 2 3 4; do
    e2e_wait_for "$session" "sample $n" || { e2e_fail "$session: sample $n not drawn"; return; }
    columns+="$(e2e_tmux display-message -p -t "$session" '#{cursor_y}:#{cursor_x}') "
    e2e_keys "$session" x
  done
  e2e_wait_exit "$session" || e2e_fail "$session: did not end"
}
e2e_start text 80 24 "$check" text
sample_columns text
e2e_check "$columns" = "0:6 0:2 0:1 0:7 " "text: cursor after the samples at '$columns'"
e2e_wait_for text "a?[31mb" 1 || e2e_fail "text: ESC in text not shown as a placeholder"
e2e_start wide 80 24 env ZEV_AMBIWIDTH=2 "$check" text
sample_columns wide
e2e_check "$columns" = "0:6 0:1 0:1 0:7 " "wide: cursor after the samples at '$columns'"

e2e_finish
