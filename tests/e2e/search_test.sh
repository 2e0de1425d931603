#!/usr/bin/env bash
# Searching a generated Shift-JIS log in tmux, in a UTF-8 locale: a Japanese
# word typed in UTF-8 at the "/" prompt lands on the first entry that
# zev --grep gives for it, "l" shows the same entries as zev --grep, and the
# entry opened shows the word in reverse video.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_LOGGEN:?ZEV_LOGGEN must name the log generator}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
unset VISUAL EDITOR ZEV_AMBIWIDTH ZEV_CHARSET

run=$E2E_DIR/run
mkdir -p "$run"
cp "$ZEV_BIN" "$run/zev"
printf 'thread=off\nvsize=23\n' >"$run/zev.cfg"
"$ZEV_LOGGEN" --seed 11 --entries 400 -o "$run/gen.log" || { echo "zev-loggen failed" >&2; exit 1; }

# A word of the bodies (no subject or handle holds it) that a few entries hold.
word=
for candidate in 新幹線 研究室 沖縄 寿司 新聞; do
  (cd "$run" && LANG=C.UTF-8 LC_ALL=C.UTF-8 ./zev --grep "$candidate" gen.log >"$E2E_DIR/grep.out")
  count=$(wc -l <"$E2E_DIR/grep.out")
  if [ "$count" -ge 2 ] && [ "$count" -le 200 ]; then
    word=$candidate
    break
  fi
done
[ -n "$word" ] || { echo "no word of the candidates fits the generated log" >&2; exit 1; }
sed 's/ *$//' "$E2E_DIR/grep.out" >"$E2E_DIR/grep.lines"

S=main
screen() { e2e_capture "$S"; }
row() { screen | sed -n "$1p" | sed 's/ *$//'; }
reverse_rows() {
  e2e_tmux capture-pane -e -p -t "$S" | grep -n -E $'\e\\[([0-9;]*;)?7(;[0-9;]*)?m' | cut -d: -f1 | tr '\n' ' ' |
    sed 's/ $//'
}
cursor_line() {
  local r
  r=$(reverse_rows)
  [ -n "$r" ] && row "${r%% *}"
}

E2E_CWD=$run e2e_start "$S" 80 24 ./zev gen.log
for _ in $(seq 200); do [ -n "$(cursor_line)" ] && break; sleep 0.05; done
first_line=$(cursor_line)
[ -n "$first_line" ] || e2e_fail "the list did not come up"
# The search goes to the first match after the cursor's entry.
expected=$(awk -v first="$(awk '{print $1}' <<<"$first_line")" '$1 != first' "$E2E_DIR/grep.lines" | head -1)
e2e_keys "$S" /
e2e_keys "$S" -l "$word"
e2e_keys "$S" Enter
number_of() { awk '{print $1}' <<<"$1"; }
for _ in $(seq 100); do [ "$(number_of "$(cursor_line)")" = "$(number_of "$expected")" ] && break; sleep 0.05; done
[ "$(number_of "$(cursor_line)")" = "$(number_of "$expected")" ] || e2e_fail "'/$word' put the cursor on '$(cursor_line)', expected '$expected'"

# l: the same entries as zev --grep, first page. (Numbers are compared: the
# screen may set a character of ambiguous width apart by a space.)
e2e_keys "$S" l
head -23 "$E2E_DIR/grep.lines" | awk '{print $1}' >"$E2E_DIR/limited.expected"
for _ in $(seq 100); do
  screen | head -"$(wc -l <"$E2E_DIR/limited.expected")" | awk '{print $1}' >"$E2E_DIR/limited.shown"
  cmp -s "$E2E_DIR/limited.shown" "$E2E_DIR/limited.expected" && break
  sleep 0.05
done
cmp -s "$E2E_DIR/limited.shown" "$E2E_DIR/limited.expected" ||
  e2e_fail "the limited list differs from zev --grep: $(diff "$E2E_DIR/limited.shown" "$E2E_DIR/limited.expected" | head -5)"

# Enter: the entry, its matches in reverse video below the band.
e2e_keys "$S" Enter
number=$(awk '{print $1}' <<<"$expected" | sed 's/^0*//')
e2e_wait_for "$S" "=== <$number>" || e2e_fail "the entry did not open"
body_reverse=$(reverse_rows | tr ' ' '\n' | awk '$1 >= 5' | head -1)
[ -n "$body_reverse" ] && row "$body_reverse" | grep -qF "$word" || e2e_fail "no match shown in reverse video: rows '$(reverse_rows)'"

e2e_keys "$S" Escape
e2e_keys "$S" q
e2e_wait_exit "$S" || e2e_fail "zev did not end"
[ "$(e2e_status "$S")" = 0 ] || e2e_fail "status $(e2e_status "$S")"
e2e_finish
