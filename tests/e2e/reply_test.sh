#!/usr/bin/env bash
# A reply from the viewer: r, quote it, the editor from zev.cfg (a script that
# adds a line) runs on the reply file, write it; the PADFILE then holds the
# two templates around the heading, the quotation and the added line.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

run="$E2E_DIR/run"
mkdir -p "$run"
cp "$ZEV_BIN" "$run/zev"
# One article: 標題 and 行 in Shift-JIS; CR LF line ends.
printf '%s\r\n' \
  'junk before the first entry' \
  $'=== <12> zev.test, ABC01234(Taro) 26/12/20 10:00, 2\x8d\x73' \
  $'\x95\x57\x91\xe8: Hello there' \
  '---' \
  'first line' \
  'second 100% line' >"$run/log.txt"
# The editor setting holds 14 bytes at most: a script in the run directory.
cat >"$run/zev.cfg" <<'CFG'
editor=./ed.sh
padfile=pad.txt
tempfile=reply.txt
quote="> "
rpl_fwd="== re $N by $H ==\n"
rpl_in="In <$N> $I wrote about $S:\n"
rpl_back="-- end --\n"
CFG
printf '#!/bin/sh\nprintf "my reply line\\n" >> "$1"\n' >"$run/ed.sh"
chmod +x "$run/ed.sh"

E2E_CWD="$run" e2e_start main 80 24 ./zev log.txt
e2e_wait_for main "Taro" || e2e_fail "list not shown"
e2e_keys main Enter
e2e_wait_for main "first line" || e2e_fail "entry not shown"
e2e_keys main r
e2e_wait_for main "QUIT" || e2e_fail "first question not shown"
e2e_keys main y
e2e_wait_for main "PADFILE" || e2e_fail "second question not shown"
e2e_keys main y
e2e_wait_gone main "PADFILE" || e2e_fail "viewer page not drawn again"
e2e_keys main Escape
sleep 0.3
e2e_keys main q
e2e_wait_exit main || e2e_fail "zev did not end"

expected=$(printf '%s\r\n' \
  '== re 12 by Taro ==' \
  'In <12> ABC01234 wrote about Hello there:' \
  '> first line' \
  '> second 100% line' \
  'my reply line' \
  '-- end --' | od -An -tx1)
actual=$(od -An -tx1 "$run/pad.txt" 2>/dev/null)
e2e_check "$expected" = "$actual" "PADFILE bytes: expected$expected; got$actual"
e2e_check ! -e "$run/reply.txt" "reply file removed"
e2e_check "$(e2e_status main)" = 0 "exit status 0"
e2e_check "$(e2e_stty_after main)" = "$(e2e_stty_before main)" "terminal mode as found"
e2e_finish
