#!/usr/bin/env bash
# Browsing the sample log in tmux, in a UTF-8 locale: the list with its
# cursor line, moves and pages (letters and arrow keys), the viewer, stepping
# from entry to entry, back to the list, and quitting. On the way every list
# row is measured where the terminal itself puts the cursor behind it, so
# Japanese fields that came out wider or narrower than their bytes show up.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_SOURCE_DIR:?ZEV_SOURCE_DIR must name the source tree}"
source "${ZEV_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
unset VISUAL EDITOR ZEV_AMBIWIDTH

[ -x "$ZEV_BIN" ] || { echo "no zev binary at $ZEV_BIN" >&2; exit 1; }
log=${ZEV_SAMPLE_LOG:-$ZEV_SOURCE_DIR/examples/sample.log}
[ -f "$log" ] || { echo "no sample log at $log" >&2; exit 1; }
run=$E2E_DIR/run
mkdir -p "$run" "$E2E_DIR/home"
cp "$ZEV_BIN" "$run/zev"
# The sample settings, the page following the terminal, but the viewer's
# keys as they are by default (q stays in the viewer).
grep -v -i '^ *viewer_keys' "$ZEV_SOURCE_DIR/examples/zev.cfg" >"$run/zev.cfg"
cp "$log" "$run/sample.log"

S=main
ROWS=25
# The page: every row but the last, which holds the status line.
screen() { e2e_capture "$S" | head -n $((ROWS - 1)); }
row() { screen | sed -n "$1p"; }
status_line() { e2e_capture "$S" | sed -n "${ROWS}p"; }
# Rows (from 1) of the page that hold reverse-video cells, space-separated.
reverse_rows() {
  e2e_tmux capture-pane -e -p -t "$S" | head -n $((ROWS - 1)) | grep -n -E $'\e\\[([0-9;]*;)?7(;[0-9;]*)?m' |
    cut -d: -f1 | tr '\n' ' ' | sed 's/ $//'
}
cursor() { e2e_tmux display-message -p -t "$S" '#{cursor_x} #{cursor_y}'; }

highlight_is() { [ "$(reverse_rows)" = "$1" ]; }
cursor_is() { [ "$(cursor)" = "$1" ]; }
row1_is() { [ "$(row 1)" = "$1" ]; }
row1_is_not() { [ "$(row 1)" != "$1" ]; }
in_viewer() { row 2 | grep -q '^=== <' && row 4 | grep -q '^---'; }
in_list() { ! in_viewer && [ -n "$(reverse_rows)" ]; }

# expect_list ROW: waits until the list shows its cursor line on ROW.
expect_list() {
  e2e_until 10 in_list && e2e_until 10 highlight_is "$1" ||
    { e2e_fail "$2: cursor line on row $1 expected, reverse rows: '$(reverse_rows)'"; screen >&2; }
}
# The columns a list row takes: 77 for a threaded line, 78 for a plain one.
line_width() { case "$1" in " "*) echo 77 ;; *) echo 78 ;; esac; }
# The entry number a list row shows (leading zeros dropped), or a viewer header.
list_number() { sed -E 's/^ *(-?)0*([0-9]+) .*/\1\2/' <<<"$1"; }
viewer_number() { row 2 | sed -E 's/^=== <(-?[0-9]+)>.*/\1/'; }

E2E_CWD=$run e2e_start "$S" 80 "$ROWS" env HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" ./zev sample.log

# A test that has gone wrong stops before its waits pile up.
stop_on_failure() { [ "$E2E_FAILURES" -eq 0 ] || e2e_finish; }

# ---- open: page 0 with the cursor on row 1, resting behind its line ----
expect_list 1 "start"
stop_on_failure
page0=$(screen)
vsize=$(grep -c . <<<"$page0")
e2e_check "$vsize" -ge 5 "the list shows at least 5 rows ($vsize)"
first=$(row 1)
e2e_until 5 cursor_is "$(line_width "$first") 0" || e2e_fail "after the start the cursor rests behind line 1: $(cursor)"
bad=$(grep -v -E '^( *)-?[0-9]{5} ' <<<"$page0" | head -n 1)
e2e_check -z "$bad" "every row starts with its indentation and number: '$bad'"
# A thread level indents by two columns: the number begins at an even offset.
bad=$(grep -E '^ ' <<<"$page0" | grep -v -E '^ (  )*[-0-9]' | head -n 1)
e2e_check -z "$bad" "indentation is 2 x depth + 1: '$bad'"

# ---- every row of page 0 and page 1, measured on the terminal ----
# From row r: d (or Right) opens page 1 on row r, s (or Left) comes back, and
# each time the cursor rests behind the highlighted line, which must then
# take exactly its columns. x (or Down) moves on; the terminal cursor then
# rests at the top left.
page1_rows=
for r in $(seq 1 "$vsize"); do
  if [ $((r % 2)) = 1 ]; then fwd=d back=s down=x; else fwd=Right back=Left down=Down; fi
  line=$(row "$r")
  e2e_keys "$S" "$fwd"
  e2e_until 10 row1_is_not "$first" || { e2e_fail "$fwd from row $r: page 1 not shown"; break; }
  if [ -z "$page1_rows" ]; then
    sleep 0.2
    page1_rows=$(screen | grep -c .)
  fi
  r1=$((r <= page1_rows ? r : page1_rows))
  expect_list "$r1" "$fwd from row $r"
  l1=$(row "$r1")
  e2e_until 5 cursor_is "$(line_width "$l1") $((r1 - 1))" ||
    e2e_fail "page 1 row $r1 takes $(cursor | cut -d' ' -f1) columns, not $(line_width "$l1"): $l1"
  e2e_keys "$S" "$back"
  e2e_until 10 row1_is "$first" || { e2e_fail "$back: page 0 not back"; break; }
  expect_list "$r" "$back to row $r"
  e2e_check "$(row "$r")" = "$line" "row $r drawn again the same"
  e2e_until 5 cursor_is "$(line_width "$line") $((r - 1))" ||
    e2e_fail "page 0 row $r takes $(cursor | cut -d' ' -f1) columns, not $(line_width "$line"): $line"
  [ "$r" = "$vsize" ] && break
  e2e_keys "$S" "$down"
  expect_list $((r + 1)) "$down from row $r"
  e2e_until 5 cursor_is "0 0" || e2e_fail "after $down the cursor rests at the top left: $(cursor)"
  stop_on_failure
done
stop_on_failure
e2e_check "$(screen)" = "$page0" "page 0 looks as it did at the start"

# ---- moves across the page edge ----
e2e_keys "$S" Down
e2e_until 10 row1_is_not "$first" || e2e_fail "Down on the bottom row opens page 1"
expect_list 1 "Down on the bottom row"
e2e_keys "$S" e
e2e_until 10 row1_is "$first" || e2e_fail "e on row 1 of page 1 opens page 0"
expect_list "$vsize" "e on row 1 of page 1"
e2e_keys "$S" Up
expect_list $((vsize - 1)) "Up"

stop_on_failure

# ---- view, step, page, back ----
above=$(list_number "$(row $((vsize - 1)))")
bottom=$(list_number "$(row "$vsize")")
e2e_keys "$S" Enter
e2e_until 10 in_viewer || { e2e_fail "Enter opens the viewer"; screen >&2; }
e2e_check "$(viewer_number)" = "$above" "the viewer shows the entry under the cursor"
row 3 | grep -q '^標題: ' || e2e_fail "row 3 shows the subject label: $(row 3)"
e2e_check "$(row 1)" = "" "row 1 of the viewer stays empty"
e2e_keys "$S" d
e2e_until 10 eval '[ "$(viewer_number)" = "$bottom" ]' || e2e_fail "d steps to the next entry: $(row 2)"
e2e_keys "$S" Right
e2e_until 10 eval '[ "$(viewer_number)" != "$bottom" ]' || e2e_fail "Right steps on past the page's last entry"
e2e_keys "$S" Left
e2e_until 10 eval '[ "$(viewer_number)" = "$bottom" ]' || e2e_fail "Left steps back: $(row 2)"
e2e_keys "$S" s
e2e_until 10 eval '[ "$(viewer_number)" = "$above" ]' || e2e_fail "s steps back: $(row 2)"
e2e_keys "$S" q
sleep 0.3
e2e_check "$(viewer_number)" = "$above" "q does not leave the viewer"
# x pages on and, after the entry's last page, returns to the list.
for i in $(seq 1 50); do
  in_viewer || break
  before=$(screen)
  e2e_keys "$S" x
  e2e_until 10 eval '[ "$(screen)" != "$before" ] || ! in_viewer' || break
done
expect_list $((vsize - 1)) "x after the last page"
e2e_check "$(list_number "$(row $((vsize - 1)))")" = "$above" "the list comes back on the entry shown"
e2e_keys "$S" Enter
e2e_until 10 in_viewer || e2e_fail "Enter opens the viewer again"
e2e_keys "$S" Escape
expect_list $((vsize - 1)) "ESC in the viewer"
e2e_until 5 cursor_is "$(line_width "$(row $((vsize - 1)))") $((vsize - 2))" ||
  e2e_fail "after the viewer the cursor rests behind the cursor line: $(cursor)"

# ---- quit ----
e2e_keys "$S" Q
e2e_wait_exit "$S" || e2e_fail "Q did not end zev"
e2e_check "$(e2e_status "$S")" = 0 "exit status 0"
e2e_check -z "$(e2e_capture "$S" | grep -E '^ *-?[0-9]{5} ')" "the user's own screen is back, no list row on it"
e2e_capture "$S" | grep -qF "ASAHI-NET only LOG-Viewer" || e2e_fail "the banner is still on the user's screen"
e2e_check ! -e "$run/zev_temp.idx" "zev_temp.idx is deleted"
e2e_check "$(e2e_stty_after "$S")" = "$(e2e_stty_before "$S")" "the terminal mode is as before"
e2e_finish
