#!/usr/bin/env bash
# Hostile and careless file set-ups on the real binary: what stands under
# the names ZEV uses, a second ZEV in the same directory, signals. For each:
# nothing outside the run directory changes, a running first ZEV is
# unharmed, the message, the exit status.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_LOGGEN:?ZEV_LOGGEN must name the log generator}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
unset VISUAL EDITOR

banner="ASAHI-NET only LOG-Viewer 'ZEV' Ver0.21"
scanning=$'\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x89\xf0\x90\xcd\x92\x86\x82\xc5\x82\xb7....'
in_use=$'\x95\xca\x82\xccZEV\x82\xaa\x82\xb1\x82\xcc\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xf0\x8e\x67\x97\x70\x92\x86\x82\xc5\x82\xb7'
index_not_written=$'index\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x8f\x91\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1'
log_is_index=$'\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaaindex\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc6\x93\xaf\x82\xb6\x82\xc5\x82\xb7'

"$ZEV_LOGGEN" --seed 3 --entries 40 -o "$E2E_DIR/sample.log" || { echo "zev-loggen failed" >&2; exit 1; }
# Outside every run directory: must never change.
printf 'victim\n' >"$E2E_DIR/victim"

# new_case NAME: $run, a fresh run directory with the log and zev in it.
new_case() {
  case_name=$1
  run=$E2E_DIR/$1
  mkdir -p "$run"
  cp "$ZEV_BIN" "$run/zev"
  cp "$E2E_DIR/sample.log" "$run/sample.log"
}

# run_zev ARGS...: zev in $run with no terminal (the list ends at once);
# output in $run/out, the status in $status, at most 20 s.
run_zev() {
  status=0
  (cd "$run" && LANG=C LC_ALL=C timeout 20 ./zev "$@") </dev/null >"$run/out" 2>&1 || status=$?
}

# wait_list SESSION: waits (10 s at most) until a full list page is drawn.
wait_list() {
  local tries=200
  while [ $tries -gt 0 ]; do
    [ "$(e2e_capture "$1" 2>/dev/null | grep -c '[^ ]')" -ge 23 ] && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  e2e_fail "$1: the list was not drawn"
  return 1
}

check() { e2e_check "$@"; }
victim_unharmed() { check "$(cat "$E2E_DIR/victim")" = victim "$case_name: the file outside was changed"; }
# expect_message TEXT: the output is the banner and TEXT, each on its own line.
expect_message() {
  printf '%s\n' "$banner" "$1" >"$run/expected"
  cmp -s "$run/out" "$run/expected" || e2e_fail "$case_name: output $(od -c "$run/out" | head -3)"
}

# --- names planted where the index goes: replaced, never opened ---
for plant in symlink dangling fifo stale; do
  new_case "index_$plant"
  case $plant in
    symlink) ln -s ../victim "$run/zev_temp.idx" ;;
    dangling) ln -s ../made-through-link "$run/zev_temp.idx" ;;
    fifo) mkfifo "$run/zev_temp.idx" ;;
    stale) printf 'left by a killed run' >"$run/zev_temp.idx" ;;
  esac
  run_zev sample.log
  check "$status" = 0 "$case_name: status $status"
  grep -aqF -- "$scanning" "$run/out" || e2e_fail "$case_name: no scan"
  check ! -e "$run/zev_temp.idx" -a ! -L "$run/zev_temp.idx" "$case_name: index left"
  check ! -e "$E2E_DIR/made-through-link" "$case_name: a file was made through the link"
  victim_unharmed
done

# --- a C1 control byte in a subject, outside UTF-8: shown as "?" ---
new_case c1_subject
printf '%s\r\n' $'=== <12> zev.test, ABC01234(Taro) 26/12/20 10:00, 1\x8d\x73' \
  $'\x95\x57\x91\xe8: bad \x9b2J and \x9b\x4a kept' '---' 'body' >"$run/c1.log"
run_zev c1.log
check "$status" = 0 "$case_name: status $status"
grep -aqF -- $'bad ?2J and \x9b\x4a kept' "$run/out" || e2e_fail "$case_name: the subject did not show as the placeholder"
! grep -aqF -- $'\x9b2J' "$run/out" || e2e_fail "$case_name: C1 CSI reached the terminal"

# --- the log is the index: refused, the log as it was ---
new_case log_is_index
cp "$run/sample.log" "$run/zev_temp.idx"
run_zev zev_temp.idx
check "$status" = 1 "$case_name: status $status"
expect_message "$log_is_index"
cmp -s "$run/zev_temp.idx" "$run/sample.log" || e2e_fail "$case_name: the log was changed"

# --- the index cannot take every record (ulimit -f, as on a full disk) ---
new_case index_past_size_limit
status=0
(cd "$run" && ulimit -f 4 && LANG=C LC_ALL=C timeout 20 ./zev sample.log) </dev/null >"$run/out" 2>&1 || status=$?
check "$status" = 1 "$case_name: status $status"
printf '%s\n' "$banner" "$scanning" "$index_not_written" >"$run/expected"
cmp -s "$run/out" "$run/expected" || e2e_fail "$case_name: output $(od -c "$run/out" | head -3)"

# --- a second ZEV in the same directory ---
new_case second
E2E_CWD="$run" e2e_start first 80 24 ./zev sample.log
wait_list first
e2e_capture first >"$run/screen.before"
before=$(md5sum <"$run/zev_temp.idx")
run_zev sample.log
check "$status" = 1 "$case_name: status $status"
expect_message "$in_use"
check "$(md5sum <"$run/zev_temp.idx")" = "$before" "$case_name: the first one's index was changed"
# Nor does a search from a script, which otherwise leaves no index behind.
(cd "$run" && LANG=C LC_ALL=C timeout 20 ./zev --grep a sample.log) </dev/null >"$run/grep.out" 2>&1
check "$?" != 0 "$case_name: the search ran beside the first one"
grep -aqF -- "$in_use" "$run/grep.out" || e2e_fail "$case_name: the search did not say why"
check "$(md5sum <"$run/zev_temp.idx" 2>/dev/null)" = "$before" "$case_name: the search removed the first one's index"
# The first one goes on as before: a page down and back, then out.
e2e_keys first d
e2e_keys first s
sleep 0.3
check "$(e2e_capture first)" = "$(cat "$run/screen.before")" "$case_name: the first one's list changed"
e2e_keys first q
e2e_wait_exit first || e2e_fail "$case_name: the first one did not end"
check "$(e2e_status first)" = 0 "$case_name: the first one ended with $(e2e_status first)"
check ! -e "$run/zev_temp.idx" "$case_name: index left"
# Once it has ended, the directory is free again.
run_zev sample.log
check "$status" = 0 "$case_name: after the first one, status $status"

# --- the tempfile set up badly: refused before anything is written ---
# reply_case NAME SETUP [COMMAND]: r, quote, and a notice instead of the
# editor; a key back to the viewer, then out. The editor marks that it ran.
# COMMAND (for bash -c) starts zev in its own way.
reply_case() {
  new_case "$1"
  printf 'editor=./ed.sh\npadfile=pad.txt\ntempfile=t.txt\n' >"$run/zev.cfg"
  printf '#!/bin/sh\ntouch ran\n' >"$run/ed.sh"
  chmod +x "$run/ed.sh"
  printf 'my pad\r\n' >"$run/pad.txt"
  (cd "$run" && eval "$2")
  E2E_CWD="$run" e2e_start "$1" 80 24 bash -c "${3:-exec ./zev sample.log}"
  wait_list "$1"
  e2e_keys "$1" Enter
  sleep 0.3
  e2e_keys "$1" r
  e2e_wait_for "$1" QUIT || e2e_fail "$1: no question"
  e2e_keys "$1" y
  e2e_wait_for "$1" "$(printf '\x89\xbd\x82\xa9\x83\x4c' | iconv -f CP932 -t UTF-8)" || e2e_fail "$1: no notice"
  e2e_keys "$1" x
  sleep 0.3
  e2e_keys "$1" Escape
  sleep 0.3
  e2e_keys "$1" q
  e2e_wait_exit "$1" || e2e_fail "$1: did not end"
  check "$(e2e_status "$1")" = 0 "$1: status $(e2e_status "$1")"
  check ! -e "$run/ran" "$1: the editor ran"
  check "$(cat "$run/pad.txt")" = $'my pad\r' "$1: the PADFILE was changed"
  victim_unharmed
}
reply_case tempfile_symlink 'ln -s ../victim t.txt'
check -L "$run/t.txt" "$case_name: the link was removed"
reply_case tempfile_is_padfile 'ln pad.txt t.txt'
# The index, which the list goes on reading, is no reply file either.
reply_case tempfile_is_index 'sed -i s/t.txt/zev_temp.idx/ zev.cfg'
# The reply file grows past the file size limit (ulimit -f), the index
# does not: reported as on a full disk, not ended by SIGXFSZ.
long_first_entry_log() {
  printf '=== <1> zev.test, ABC01234(Taro) 26/12/20 10:00, 400\r\n\x95\x57\x91\xe8: long\r\n---\r\n'
  for i in $(seq 400); do printf 'line %d of the body, long enough\r\n' "$i"; done
  for n in $(seq 2 25); do
    printf '=== <%d> zev.test, ABC01234(Taro) 26/12/20 10:00, 1\r\n\x95\x57\x91\xe8: s%d\r\n---\r\nbody\r\n' "$n" "$n"
  done
}
reply_case reply_past_size_limit 'long_first_entry_log >sample.log' 'ulimit -f 10; exec ./zev sample.log'
check "$(e2e_stty_after "$case_name")" = "$(e2e_stty_before "$case_name")" "$case_name: terminal mode not restored"
check ! -e "$run/t.txt" "$case_name: the half-made reply file was kept"

# --- SIGTERM: index gone, terminal restored, screen cleared ---
new_case sigterm
E2E_CWD="$run" e2e_start term 80 24 ./zev sample.log
wait_list term
pid=$(e2e_pid term)
[ -n "$pid" ] && kill -TERM "$pid"
e2e_wait_exit term || e2e_fail "$case_name: did not end"
check "$(e2e_status term)" = 143 "$case_name: status $(e2e_status term), not death by SIGTERM"
check ! -e "$run/zev_temp.idx" "$case_name: index left"
check "$(e2e_stty_after term)" = "$(e2e_stty_before term)" "$case_name: terminal mode not restored"
# The alternate screen is left: the user's own screen is back, with the
# banner and the scan's lines on it, and no list row.
check "$(e2e_capture term | grep -c -E '^ *-?[0-9]{5} ')" = 0 "$case_name: the list was left on the screen"

# --- SIGTERM while the editor runs: passed on to it and waited for ---
# Started as an interactive shell starts a job (its own process group); the
# editor forks a child that must not outlive ZEV either. (Started from a
# script, whose process group it shares, ZEV passes the signal to the
# editor's shell only.)
new_case sigterm_editor
printf 'editor=./ed.sh\npadfile=pad.txt\n' >"$run/zev.cfg"
printf '#!/bin/sh\nsleep 60 &\necho $! > sleep.pid\necho $$ > ed.pid\nwait\n' >"$run/ed.sh"
chmod +x "$run/ed.sh"
# The editor gets a UTF-8 copy of the PADFILE in TMPDIR: gone with ZEV too.
mkdir -p "$run/tmp"
E2E_CWD="$run" e2e_start editor 80 24 bash -c "set -m; TMPDIR='$run/tmp' ./zev sample.log; exit \$?"
wait_list editor
e2e_keys editor Enter
sleep 0.3
e2e_keys editor p
e2e_wait_file "$run/ed.pid" || e2e_fail "$case_name: the editor did not start"
check -n "$(ls -A "$run/tmp")" "$case_name: no copy of the PADFILE was made"
# ZEV among the pane's processes, however many shells stand between.
zev=$(e2e_pid editor)
while [ -n "$zev" ] && [ "$(ps -o comm= -p "$zev")" != zev ]; do
  zev=$(ps -o pid= --ppid "$zev" | head -n 1 | tr -d ' ')
done
[ -n "$zev" ] && kill -TERM "$zev"
e2e_wait_exit editor || e2e_fail "$case_name: did not end"
check "$(e2e_status editor)" = 143 "$case_name: status $(e2e_status editor), not death by SIGTERM"
running() { [ -n "$1" ] && ps -o stat= -p "$1" | grep -qv Z; }
for p in "$(cat "$run/ed.pid")" "$(cat "$run/sleep.pid")"; do
  if running "$p"; then
    e2e_fail "$case_name: editor process $p outlived ZEV"
    kill -KILL "$p"
  fi
done
check ! -e "$run/zev_temp.idx" "$case_name: index left"
check -z "$(ls -A "$run/tmp")" "$case_name: left in TMPDIR: $(ls -A "$run/tmp")"
check "$(e2e_stty_after editor)" = "$(e2e_stty_before editor)" "$case_name: terminal mode not restored"

e2e_finish
