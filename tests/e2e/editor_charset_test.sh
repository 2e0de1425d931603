#!/usr/bin/env bash
# On a UTF-8 terminal the editor works in UTF-8: a reply whose editor (a
# script) appends UTF-8 Japanese lands in the PADFILE as its Shift-JIS bytes,
# and p hands the editor a UTF-8 copy of the PADFILE that goes back in
# Shift-JIS. A log converted to UTF-8 is read from a Shift-JIS copy.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init

sjis() { iconv -f UTF-8 -t CP932; }

run="$E2E_DIR/run"
mkdir -p "$run"
cp "$ZEV_BIN" "$run/zev"
printf '%s\r\n' \
  '=== <12> zev.test, ABC01234(太郎) 26/12/20 10:00, 1行' \
  '標題: 表示のテスト' \
  '---' \
  'ソフトの本文です' | sjis >"$run/log.txt"
cat >"$run/zev.cfg" <<'CFG'
editor=./ed.sh
padfile=pad.txt
tempfile=reply.txt
quote="> "
rpl_fwd="== $N ==\n"
rpl_back="-- end --\n"
CFG
# Each turn keeps what the editor was given and appends one UTF-8 line.
cat >"$run/ed.sh" <<'ED'
#!/bin/sh
n=$(ls "$(dirname "$0")"/seen.* 2>/dev/null | wc -l)
cp "$1" "$(dirname "$0")/seen.$n"
if [ "$n" = 0 ]; then printf '返信です、表示①\n' >> "$1"; else printf '追記です\n' >> "$1"; fi
ED
chmod +x "$run/ed.sh"

E2E_CWD="$run" e2e_start main 80 24 ./zev log.txt
e2e_wait_for main "太郎" || e2e_fail "list not shown"
e2e_keys main Enter
e2e_wait_for main "ソフトの本文です" || e2e_fail "entry not shown"
e2e_keys main r
e2e_wait_for main "QUIT" || e2e_fail "first question not shown"
e2e_keys main y
e2e_wait_for main "PADFILE" || e2e_fail "second question not shown"
e2e_keys main y
e2e_wait_gone main "PADFILE" || e2e_fail "viewer page not drawn again"
e2e_keys main p
e2e_wait_file "$run/seen.1" 10 || e2e_fail "editor not run on the PADFILE"
sleep 0.3
e2e_keys main Escape
sleep 0.3
e2e_keys main q
e2e_wait_exit main || e2e_fail "zev did not end"

e2e_check "$(cat "$run/seen.0")" = "$(printf '> ソフトの本文です\r')" "the editor got the reply file in UTF-8"
expected=$(printf '%s\r\n' '== 12 ==' '> ソフトの本文です' '返信です、表示①' '-- end --' '追記です' | sjis | od -An -tx1)
actual=$(od -An -tx1 "$run/pad.txt" 2>/dev/null)
e2e_check "$expected" = "$actual" "PADFILE bytes: expected$expected; got$actual"
e2e_check "$(od -An -tx1 "$run/seen.1")" = "$(printf '%s\r\n' '== 12 ==' '> ソフトの本文です' '返信です、表示①' '-- end --' | od -An -tx1)" \
  "p gave the editor the PADFILE in UTF-8"
e2e_check "$(e2e_status main)" = 0 "exit status 0"

# The same log converted to UTF-8 with LF line ends.
iconv -f CP932 -t UTF-8 "$run/log.txt" | tr -d '\r' >"$run/utf8.log"
E2E_CWD="$run" e2e_start conv 80 24 ./zev utf8.log
e2e_wait_for conv "太郎" || e2e_fail "converted log not listed"
e2e_keys conv Enter
e2e_wait_for conv "ソフトの本文です" || e2e_fail "converted entry not shown"
e2e_keys conv Escape
sleep 0.3
e2e_keys conv q
e2e_wait_exit conv || e2e_fail "zev did not end on the converted log"
e2e_check "$(e2e_status conv)" = 0 "exit status 0 on the converted log"
e2e_check -z "$(ls "$run" | grep '^zev_temp')" "no copy or index left behind"
e2e_finish
