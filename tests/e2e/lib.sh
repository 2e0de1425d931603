# Shared helpers for end-to-end tests that drive a program in tmux.
# Source it, then call e2e_init once:
#
#   source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
#   e2e_init                          # own tmux server and temp dir; fails without tmux
#   e2e_start main 80 24 "$ZEV_BIN" "$log"
#   e2e_wait_for main "some text" || e2e_fail "list not shown"
#   e2e_keys main Down Enter          # tmux key names, or -l for literal text
#   e2e_wait_exit main || e2e_fail "did not end"
#   [ "$(e2e_status main)" = 0 ] || e2e_fail "bad status"
#   e2e_finish                        # exit status 0 when no e2e_check failed
#
# Every test has its own tmux server (socket in its own temp dir), so tests
# run in parallel; every wait is bounded; the server and the temp dir go
# away on exit however the test ends. E2E_LANG sets the locale of the
# programs started (C.UTF-8 unless set), E2E_CWD the directory they start in
# (the current one unless set). $E2E_DIR is the test's scratch directory.

E2E_FAILURES=0
E2E_DIR=
E2E_SOCKET=

# e2e_init: checks for tmux (exit 1 when it is not installed: a test that
# cannot run has not passed), makes the temp dir $E2E_DIR and installs the
# clean-up trap.
e2e_init() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is not installed; the end-to-end tests need it (scripts/deps.sh)" >&2
    exit 1
  fi
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/zev-e2e.XXXXXX") || exit 1
  E2E_SOCKET="zev-e2e-$$"
  # The socket lives in the test's own directory: nothing is shared with the
  # user's tmux or with other tests.
  export TMUX_TMPDIR="$E2E_DIR"
  unset TMUX TMUX_PANE
  # A zev.cfg named in the caller's environment must not reach the programs.
  unset ZEV_CONFIG
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# e2e_cleanup: stops the tmux server and removes the temp dir.
e2e_cleanup() {
  if [ -n "$E2E_SOCKET" ]; then
    tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  fi
  if [ -n "$E2E_DIR" ]; then
    rm -rf "$E2E_DIR"
  fi
}

# e2e_tmux ARGS...: tmux on this test's own server.
e2e_tmux() {
  tmux -u -L "$E2E_SOCKET" -f /dev/null "$@"
}

# e2e_start SESSION COLS ROWS CMD [ARGS...]: runs CMD in a new detached
# session of COLS x ROWS. The terminal mode (stty -g) is recorded just
# before CMD starts and just after it ends, and so is its exit status; the
# pane stays open after CMD ends so that the screen can still be read.
e2e_start() {
  local session=$1 cols=$2 rows=$3
  shift 3
  local wrapper="$E2E_DIR/$session.run.sh"
  {
    echo 'cd "$1" || exit 1; shift'
    echo "stty -g > '$E2E_DIR/$session.stty_before'"
    echo '"$@"'
    echo "echo \$? > '$E2E_DIR/$session.status.tmp'"
    echo "stty -g > '$E2E_DIR/$session.stty_after'"
    echo "mv '$E2E_DIR/$session.status.tmp' '$E2E_DIR/$session.status'"
    echo 'exec sleep 600'
  } >"$wrapper"
  local lang=${E2E_LANG:-C.UTF-8}
  e2e_tmux new-session -d -s "$session" -x "$cols" -y "$rows" \
    -e "LANG=$lang" -e "LC_ALL=$lang" -- bash "$wrapper" "${E2E_CWD:-$PWD}" "$@"
  # Nothing happens in the pane until its program has recorded the mode.
  e2e_wait_file "$E2E_DIR/$session.stty_before" 10
}

# e2e_keys SESSION KEYS...: sends keys with tmux send-keys (key names such
# as Up, Enter, Escape, C-c; pass -l first to send text literally).
e2e_keys() {
  local session=$1
  shift
  e2e_tmux send-keys -t "$session" "$@"
}

# e2e_capture SESSION: prints the screen as text, one line per row.
e2e_capture() {
  e2e_tmux capture-pane -p -t "$1"
}

# e2e_shows / e2e_lacks SESSION TEXT: whether TEXT is on the screen now.
e2e_shows() {
  e2e_capture "$1" 2>/dev/null | grep -qF -- "$2"
}
e2e_lacks() {
  ! e2e_shows "$1" "$2"
}

# e2e_wait_for SESSION TEXT [SECONDS]: waits until TEXT is on the screen
# (10 s unless given). On a timeout prints the screen and returns 1.
e2e_wait_for() {
  e2e_until "${3:-10}" e2e_shows "$1" "$2" && return 0
  echo "timed out waiting for '$2'; the screen was:" >&2
  e2e_capture "$1" >&2 2>/dev/null
  return 1
}

# e2e_wait_gone SESSION TEXT [SECONDS]: waits until TEXT has left the
# screen (10 s unless given). On a timeout prints the screen and returns 1.
e2e_wait_gone() {
  e2e_until "${3:-10}" e2e_lacks "$1" "$2" && return 0
  echo "timed out waiting for '$2' to go; the screen was:" >&2
  e2e_capture "$1" >&2 2>/dev/null
  return 1
}

# e2e_wait_file PATH [SECONDS]: waits until PATH exists; 1 on a timeout.
e2e_wait_file() {
  e2e_until "${2:-10}" test -e "$1" && return 0
  echo "timed out waiting for $1" >&2
  return 1
}

# e2e_until SECONDS CMD...: retries CMD every 50 ms until it succeeds; 1
# on a timeout.
e2e_until() {
  local tries=$(($1 * 20))
  shift
  while [ $tries -gt 0 ]; do
    "$@" && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# e2e_wait_exit SESSION [SECONDS]: waits until the program has ended.
e2e_wait_exit() {
  e2e_wait_file "$E2E_DIR/$1.status" "${2:-10}"
}

# e2e_status SESSION: the exit status of the ended program.
e2e_status() {
  cat "$E2E_DIR/$1.status" 2>/dev/null
}

# e2e_stty_before / e2e_stty_after SESSION: the terminal mode (stty -g)
# just before the program started and just after it ended.
e2e_stty_before() {
  cat "$E2E_DIR/$1.stty_before" 2>/dev/null
}
e2e_stty_after() {
  cat "$E2E_DIR/$1.stty_after" 2>/dev/null
}

# e2e_stty_now SESSION: the pane's terminal mode at this moment, as stty
# shows it (stty -a), read from outside while the program runs.
e2e_stty_now() {
  stty -a -F "$(e2e_tmux display-message -p -t "$1" '#{pane_tty}')" 2>/dev/null
}

# e2e_pid SESSION: the process id of the program the pane started.
e2e_pid() {
  local shell
  shell=$(e2e_tmux display-message -p -t "$1" '#{pane_pid}') || return 1
  ps -o pid= --ppid "$shell" | head -n 1 | tr -d ' ' 
}

# e2e_check CONDITION MESSAGE: runs "test CONDITION"; counts and reports a failure.
# Usage: e2e_check "$a" = "$b" "mode restored"  (the last argument is the message)
e2e_check() {
  local message=${*: -1}
  local args=("${@:1:$#-1}")
  if ! test "${args[@]}"; then
    e2e_fail "$message"
  fi
}

# e2e_fail MESSAGE: reports a failure; the test goes on, e2e_finish fails.
e2e_fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# e2e_finish: ends the test, status 1 when anything failed.
e2e_finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}
