#!/usr/bin/env bash
# The full screen on a real terminal (tmux), with vsize=auto: the page and
# the status line at 80x24, 80x20 and 120x40; a resize in the list and in
# the viewer gives the screen a fresh start at the new size gives on the
# same entry; after q the shell's own screen is back with its prompt at
# column 1; a stop (SIGTSTP) gives the terminal back and fg takes it again,
# raw, with the screen drawn and keys acting at once; Ctrl-Z stops it too.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_SOURCE_DIR:?ZEV_SOURCE_DIR must name the source tree}"
: "${ZEV_LOGGEN:?ZEV_LOGGEN must name the log generator}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
unset VISUAL EDITOR ZEV_AMBIWIDTH

mkdir -p "$E2E_DIR/home"
"$ZEV_LOGGEN" --seed 11 --entries 200 -o "$E2E_DIR/sample.log" || { echo "zev-loggen failed" >&2; exit 1; }
grep -aq '^vsize *= *auto' "$ZEV_SOURCE_DIR/examples/zev.cfg" || { echo "examples/zev.cfg lacks vsize=auto" >&2; exit 1; }
# run_dir SESSION: the session's own directory (one ZEV per directory) with
# zev, the sample settings and the log.
run_dir() {
  local dir=$E2E_DIR/$1.dir
  mkdir -p "$dir"
  cp "$ZEV_BIN" "$dir/zev"
  cp "$ZEV_SOURCE_DIR/examples/zev.cfg" "$dir/zev.cfg"
  cp "$E2E_DIR/sample.log" "$dir/sample.log"
  echo "$dir"
}

entry_label=$'\xe8\xa8\x98\xe4\xba\x8b'  # 記事, as the UTF-8 terminal shows it
lines_label=$'\xe8\xa1\x8c'             # 行
env_args=(env HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config")

# start SESSION COLS ROWS: zev on the sample log in a new pane.
start() { E2E_CWD=$(run_dir "$1") e2e_start "$1" "$2" "$3" "${env_args[@]}" ./zev sample.log; }
rows_of() { e2e_tmux display-message -p -t "$1" '#{window_height}'; }
row() { e2e_capture "$1" | sed -n "$2p"; }
# The pane with its attributes, as the terminal holds it.
pane() { e2e_tmux capture-pane -e -p -t "$1"; }
reverse_rows() {
  pane "$1" | grep -n -E $'\e\\[([0-9;]*;)?7(;[0-9;]*)?m' | cut -d: -f1 | tr '\n' ' ' | sed 's/ $//'
}
is_list_row() { grep -qE '^ *-?[0-9]{5} ' <<<"$1"; }
alternate_on() { [ "$(e2e_tmux display-message -p -t "$1" '#{alternate_on}')" = 1 ]; }

status_shows() { row "$1" "$(rows_of "$1")" | grep -qF -- "$2"; }
same_pane() { [ "$(pane "$1")" = "$(pane "$2")" ]; }
# quit SESSION: q in the list, the program's end awaited, the pane closed.
quit() {
  e2e_keys "$1" q
  e2e_wait_exit "$1" || e2e_fail "$1: q did not end zev"
  e2e_tmux kill-session -t "$1"
  rm -f "$E2E_DIR/$1.status" "$E2E_DIR/$1.stty_before"
}
stop_on_failure() { [ "$E2E_FAILURES" -eq 0 ] || e2e_finish; }

# check_list SESSION COLS ROWS WHAT: a whole page of list rows on every row
# but the last, the cursor line on row 1, the status line below.
check_list() {
  local s=$1 cols=$2 rows=$3 what=$4 r
  e2e_until 10 status_shows "$s" "$entry_label 1/" || { e2e_fail "$what: no status line"; e2e_capture "$s" >&2; return; }
  for r in $(seq 1 $((rows - 1))); do
    is_list_row "$(row "$s" "$r")" || e2e_fail "$what: row $r is not a list row: '$(row "$s" "$r")'"
  done
  e2e_check "$(reverse_rows "$s")" = "1 $rows" "$what: reverse rows $(reverse_rows "$s")"
  e2e_check "$(row "$s" "$rows" | grep -cF "?:")" = 1 "$what: the status line shows the help key"
}

# check_viewer SESSION ROWS WHAT: header band, body, and the status line
# telling the display lines shown.
check_viewer() {
  local s=$1 rows=$2 what=$3
  e2e_until 10 status_shows "$s" "$lines_label 1-" || { e2e_fail "$what: no viewer status"; e2e_capture "$s" >&2; return; }
  row "$s" 2 | grep -q '^=== <' || e2e_fail "$what: row 2 is not the header: $(row "$s" 2)"
  row "$s" 4 | grep -q '^---' || e2e_fail "$what: row 4 is not the separator"
}

# ---- sizes: the page follows the terminal ----
for size in "80 24" "80 20" "120 40"; do
  read -r cols rows <<<"$size"
  S=size${cols}x$rows
  start "$S" "$cols" "$rows"
  check_list "$S" "$cols" "$rows" "${cols}x$rows list"
  e2e_keys "$S" Enter
  check_viewer "$S" "$rows" "${cols}x$rows viewer"
  e2e_keys "$S" Escape
  e2e_until 10 status_shows "$S" "$entry_label 1/" || e2e_fail "${cols}x$rows: ESC back to the list"
  e2e_keys "$S" q
  e2e_wait_exit "$S" || e2e_fail "${cols}x$rows: q did not end zev"
  e2e_check "$(e2e_status "$S")" = 0 "${cols}x$rows: exit status"
done
stop_on_failure

# ---- resize in the list: the cursor stays on its entry ----
# resize_case FROM_COLS FROM_ROWS TO_COLS TO_ROWS: 30 entries down, resize,
# and the pane equals a fresh start at the new size 30 entries down.
resize_list() {
  local what="list resize $1x$2 to $3x$4"
  start old "$1" "$2"
  e2e_until 10 status_shows old "$entry_label 1/" || { e2e_fail "$what: not started"; return; }
  e2e_keys old -N 30 x
  e2e_until 10 status_shows old "$entry_label 31/" || e2e_fail "$what: x did not reach entry 31"
  e2e_tmux resize-window -t old -x "$3" -y "$4"
  start fresh "$3" "$4"
  e2e_until 10 status_shows fresh "$entry_label 1/" || { e2e_fail "$what: fresh not started"; return; }
  e2e_keys fresh -N 30 x
  e2e_until 10 status_shows fresh "$entry_label 31/" || e2e_fail "$what: fresh did not reach entry 31"
  e2e_until 10 same_pane old fresh ||
    { e2e_fail "$what: the pane differs from a fresh start"; diff <(pane old) <(pane fresh) >&2; }
  quit old
  quit fresh
}
resize_list 80 24 120 40
resize_list 120 40 80 20
stop_on_failure

# ---- resize in the viewer: its page at the new size ----
start old 80 24
e2e_until 10 status_shows old "$entry_label 1/"
e2e_keys old -N 5 x
e2e_keys old Enter
check_viewer old 24 "viewer before the resize"
e2e_tmux resize-window -t old -x 100 -y 32
start fresh 100 32
e2e_until 10 status_shows fresh "$entry_label 1/"
e2e_keys fresh -N 5 x
e2e_keys fresh Enter
check_viewer fresh 32 "viewer at the new size"
e2e_until 10 same_pane old fresh ||
  { e2e_fail "viewer resize: the pane differs from a fresh start"; diff <(pane old) <(pane fresh) >&2; }
# The confirmation box is drawn again over the page.
e2e_keys old r
e2e_keys fresh r
e2e_until 10 eval 'row old 10 | grep -q YES' || e2e_fail "r shows the box"
e2e_tmux resize-window -t old -x 100 -y 30
e2e_tmux resize-window -t fresh -x 100 -y 30
e2e_until 10 same_pane old fresh || e2e_fail "the box and its page differ after the same resize"
e2e_until 10 eval 'row old 10 | grep -q YES' || e2e_fail "the box is drawn again after the resize"
e2e_keys old Escape Escape  # the box, then the viewer
e2e_keys fresh Escape Escape
quit old
quit fresh
stop_on_failure

# ---- a stop that no shell can continue ----
# zev's process group here has no shell to continue it (the pane runs a
# script), so the system discards the stop: zev goes on at once, raw, on
# its own screen, drawn again.
O=orphan
start "$O" 80 24
e2e_until 10 status_shows "$O" "$entry_label 1/" || { e2e_fail "orphan: zev not started"; e2e_finish; }
otty=$(e2e_tmux display-message -p -t "$O" '#{pane_tty}')
oraw=$(stty -g -F "$otty")
opid=$(e2e_pid "$O")
kill -TSTP "$opid"
sleep 0.3
e2e_check "$(ps -o stat= -p "$opid" | cut -c1)" != T "orphan: zev stopped"
e2e_until 5 alternate_on "$O" || e2e_fail "orphan: the alternate screen is not back"
e2e_until 5 eval '[ "$(stty -g -F "$otty")" = "$oraw" ]' || e2e_fail "orphan: the terminal is not raw again"
e2e_until 5 status_shows "$O" "$entry_label 1/" || e2e_fail "orphan: the list is not drawn again"
e2e_keys "$O" x
e2e_until 3 status_shows "$O" "$entry_label 2/" || e2e_fail "orphan: x does not act at once"
quit "$O"
stop_on_failure

# ---- a job in an interactive shell: stop, fg, quit ----
J=job
prompt='PROMPT> '
E2E_CWD=$(run_dir "$J") e2e_start "$J" 80 24 "${env_args[@]}" PS1="$prompt" bash --norc --noprofile -i
e2e_wait_for "$J" "${prompt% }" || e2e_fail "job: no shell prompt"
e2e_keys "$J" -l './zev sample.log'
e2e_keys "$J" Enter
e2e_until 10 status_shows "$J" "$entry_label 1/" || { e2e_fail "job: zev not started"; e2e_finish; }
tty=$(e2e_tmux display-message -p -t "$J" '#{pane_tty}')
raw=$(stty -g -F "$tty")
zev=$(e2e_tmux display-message -p -t "$J" '#{pane_pid}')
while [ -n "$zev" ] && [ "$(ps -o comm= -p "$zev")" != zev ]; do
  zev=$(ps -o pid= --ppid "$zev" | head -n 1 | tr -d ' ')
done
[ -n "$zev" ] || { e2e_fail "job: no zev process"; e2e_finish; }
kill -TSTP "$zev"
e2e_wait_for "$J" "Stopped" || e2e_fail "job: the shell does not report the stop"
e2e_until 5 eval '! alternate_on "$J"' || e2e_fail "job: stopped, the alternate screen is still on"
e2e_check "$(e2e_capture "$J" | grep -c -E '^ *-?[0-9]{5} ')" = 0 "job: stopped, list rows on the shell's screen"
e2e_keys "$J" -l 'fg'
e2e_keys "$J" Enter
e2e_until 10 alternate_on "$J" || e2e_fail "job: after fg the alternate screen is not back"
e2e_until 10 status_shows "$J" "$entry_label 1/" || e2e_fail "job: after fg the list is not drawn"
e2e_until 5 eval '[ "$(stty -g -F "$tty")" = "$raw" ]' ||
  e2e_fail "job: after fg the terminal is not in raw mode: $(stty -g -F "$tty") vs $raw"
e2e_keys "$J" x
e2e_until 3 eval '[ "$(reverse_rows "$J")" = "2 24" ]' || e2e_fail "job: x after fg does not act at once"
# Ctrl-Z, which raw mode hands over as a byte, stops zev as it stops other
# full-screen programs; fg brings back the list on the same entry.
e2e_keys "$J" C-z
e2e_until 5 eval '[ "$(e2e_capture "$J" | grep -c Stopped)" = 2 ]' || e2e_fail "job: Ctrl-Z does not stop zev"
e2e_until 5 eval '! alternate_on "$J"' || e2e_fail "job: after Ctrl-Z the alternate screen is still on"
e2e_check "$(stty -g -F "$tty")" != "$raw" "job: after Ctrl-Z the terminal is still raw"
e2e_keys "$J" -l 'fg'
e2e_keys "$J" Enter
e2e_until 10 status_shows "$J" "$entry_label 2/" || e2e_fail "job: after Ctrl-Z and fg the list is not drawn on entry 2"
e2e_until 5 eval '[ "$(stty -g -F "$tty")" = "$raw" ]' || e2e_fail "job: after Ctrl-Z and fg the terminal is not raw"
e2e_keys "$J" q
# The shell's own screen comes back, the prompt at column 1 below the
# banner and the scan's lines.
e2e_until 10 eval '[ "$(e2e_tmux display-message -p -t "$J" "#{cursor_x}")" = ${#prompt} ]' ||
  e2e_fail "job: after q the prompt is not at column 1: cursor at $(e2e_tmux display-message -p -t "$J" '#{cursor_x}')"
e2e_check "$(e2e_capture "$J" | grep -c -E '^ *-?[0-9]{5} ')" = 0 "job: after q list rows on the shell's screen"
cursor_line=$(row "$J" $(($(e2e_tmux display-message -p -t "$J" '#{cursor_y}') + 1)))
e2e_check "$cursor_line" = "${prompt% }" "job: the cursor's line is the prompt: '$cursor_line'"
e2e_capture "$J" | grep -qF "ASAHI-NET only LOG-Viewer" || e2e_fail "job: the banner is not on the shell's screen"
e2e_finish
