#!/usr/bin/env bash
# A reply from the viewer: r, quote it, the editor from zev.cfg (a script that
# adds a line) runs on the reply file, write it; the PADFILE then holds the
# two templates around the heading, the quotation and the added line.
set -euo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
command -v tmux >/dev/null || { echo "tmux is needed for this test" >&2; exit 1; }

work=$(mktemp -d)
session="zev-reply-$$"
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the pane shows text matching the pattern (grep -E).
wait_for() {
  local pattern=$1 i
  for i in $(seq 1 100); do
    if tmux capture-pane -p -t "$session" | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for: $pattern" >&2
  tmux capture-pane -p -t "$session" >&2
  return 1
}

# Waits until the pane no longer shows text matching the pattern.
wait_gone() {
  local pattern=$1 i
  for i in $(seq 1 100); do
    if ! tmux capture-pane -p -t "$session" | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for this to go: $pattern" >&2
  tmux capture-pane -p -t "$session" >&2
  return 1
}

cp "$ZEV_BIN" "$work/zev"
# One article: 標題 and 行 in Shift-JIS; CR LF line ends.
printf '%s\r\n' \
  'junk before the first entry' \
  $'=== <12> zev.test, ABC01234(Taro) 26/12/20 10:00, 2\x8d\x73' \
  $'\x95\x57\x91\xe8: Hello there' \
  '---' \
  'first line' \
  'second 100% line' >"$work/log.txt"
cat >"$work/zev.cfg" <<'CFG'
editor=./ed.sh
padfile=pad.txt
tempfile=reply.txt
quote="> "
rpl_fwd="== re $N by $H ==\n"
rpl_in="In <$N> $I wrote about $S:\n"
rpl_back="-- end --\n"
CFG
printf '#!/bin/sh\nprintf "my reply line\\n" >> "$1"\n' >"$work/ed.sh"
chmod +x "$work/ed.sh"

tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && ./zev log.txt; echo \"status=\$?\" > '$work/status'; sleep 30"
wait_for 'Taro'
tmux send-keys -t "$session" Enter
wait_for 'first line'
tmux send-keys -t "$session" r
wait_for 'YES.* NO +QUIT'
tmux send-keys -t "$session" y
wait_for 'PADFILE'
tmux send-keys -t "$session" y
wait_gone 'PADFILE'  # the viewer has drawn its page again
tmux send-keys -t "$session" Escape
sleep 0.3
tmux send-keys -t "$session" q
for i in $(seq 1 100); do [ -s "$work/status" ] && break; sleep 0.1; done

fail=0
expected=$(printf '%s\r\n' \
  '== re 12 by Taro ==' \
  'In <12> ABC01234 wrote about Hello there:' \
  '> first line' \
  '> second 100% line' \
  'my reply line' \
  '-- end --' | od -An -tx1)
actual=$(od -An -tx1 "$work/pad.txt" 2>/dev/null || true)
if [ "$expected" != "$actual" ]; then
  echo "PADFILE differs" >&2
  echo "expected:$expected" >&2
  echo "actual:  $actual" >&2
  fail=1
fi
if [ -e "$work/reply.txt" ]; then echo "the reply file was not removed" >&2; fail=1; fi
if [ "$(cat "$work/status" 2>/dev/null)" != "status=0" ]; then
  echo "zev did not end normally: $(cat "$work/status" 2>/dev/null)" >&2
  fail=1
fi
exit "$fail"
