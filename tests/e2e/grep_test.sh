#!/usr/bin/env bash
# zev --grep on the real binary: the list lines of the matching entries in
# the locale's charset, the exit statuses of grep, and no index left behind.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_LOGGEN:?ZEV_LOGGEN must name the log generator}"
unset VISUAL EDITOR ZEV_CONFIG ZEV_CHARSET

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

mkdir -p "$root/bin" "$root/run" "$root/home"
cp "$ZEV_BIN" "$root/bin/zev"

# Two articles and stray text; "ユニーク語" stands in the first body only,
# "menu" only between entries.
{
  printf 'ASAHI-NET> read menu\n'
  printf '=== <1> fj.rec.travel, ABC01234(Taro) 96/10/28 00:43, 1行\n標題: 京都の旅\n---\nユニーク語 in Kyoto\n'
  printf 'ASAHI-NET> menu\n'
  printf '=== <2> pc.hard, XYZ00001(Hana) 96/10/28 01:00, 1行\n -> <1>\n標題: Re: 京都の旅\n---\nsecond body\n'
} | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$root/known.log"
"$ZEV_LOGGEN" --seed 3 --entries 400 -o "$root/gen.log" || { echo "zev-loggen failed" >&2; exit 1; }

# run_grep LANG CFG ARGS...: zev --grep in the run directory; stdout in
# $root/out, stderr in $root/err, the status in $status.
run_grep() {
  local lang=$1 cfg=$2
  shift 2
  printf '%s\n' "$cfg" >"$root/bin/zev.cfg"
  status=0
  (cd "$root/run" && HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config" LANG=$lang LC_ALL=$lang \
    "$root/bin/zev" --grep "$@") </dev/null >"$root/out" 2>"$root/err" || status=$?
  [ ! -e "$root/run/zev_temp.idx" ] || fail "zev_temp.idx is left"
  [ ! -e "$root/run/tree.idx" ] || fail "tree.idx is left"
  ! grep -q $'\x1b' "$root/out" || fail "escape sequence in the output"
}
expect_status() { [ "$status" = "$1" ] || fail "status $status, expected $1 ($(cat "$root/err"))"; }

# The list line of entry 1 as the list shows it without threads, in Shift-JIS.
line1=$(LC_ALL=C printf '%s %-10.10s %-12.12s %-48.48s' 00001 fj.rec.travel Taro "$(sjis 京都の旅)")

case_name=utf8-word
run_grep C.UTF-8 thread=off 'ユニーク語' "$root/known.log"
expect_status 0
[ "$(cat "$root/out")" = "$(printf '%s' "$line1" | iconv -f CP932 -t UTF-8)" ] || fail "output: $(cat "$root/out")"

case_name=sjis-locale
run_grep C thread=off "$(sjis 'ユニーク語')" "$root/known.log"
expect_status 0
[ "$(cat "$root/out")" = "$line1" ] || fail "output is not the Shift-JIS line"

case_name=stray-text
run_grep C.UTF-8 thread=off menu "$root/known.log"
expect_status 1
[ ! -s "$root/out" ] || fail "output for no match"

case_name=fields-and-threads
run_grep C.UTF-8 thread=on 'c:PC.HARD s:京都' "$root/known.log"
expect_status 0
[ "$(wc -l <"$root/out")" = 1 ] && grep -q '^ 00002 pc.hard' "$root/out" || fail "threaded line: $(cat "$root/out")"

case_name=cannot-hold
run_grep C.UTF-8 thread=off 'caf'$'\xc3\xa9' "$root/known.log"
expect_status 2
grep -q 'シフトJIS' "$root/err" || fail "no message: $(cat "$root/err")"

case_name=missing-log
run_grep C.UTF-8 thread=off Kyoto "$root/missing.log"
expect_status 2
[ -s "$root/err" ] || fail "no message"

# A log whose reading fails (this process's own memory opens, but a read
# at its start fails) is an error, not a log without matches, whether the
# pattern needs the entries' text or their fields alone.
for pattern in Kyoto c:inbox; do
  for cfg in thread=off thread=on; do
    case_name="read-error $pattern $cfg"
    run_grep C.UTF-8 "$cfg" "$pattern" /proc/self/mem
    expect_status 2
    [ -s "$root/err" ] || fail "no message"
  done
done

case_name=missing-pattern
run_grep C.UTF-8 thread=off
expect_status 2

# On a generated log: threads on and off give the same entries, the
# threaded ones in thread order (indented), as many as grep finds entries.
case_name=generated
run_grep C thread=off c:inbox "$root/gen.log"
expect_status 0
off_numbers=$(awk '{print $1}' "$root/out" | sort)
run_grep C thread=on c:inbox "$root/gen.log"
expect_status 0
on_numbers=$(awk '{print $1}' "$root/out" | sort)
[ -n "$off_numbers" ] && [ "$off_numbers" = "$on_numbers" ] || fail "threads change which entries match"
grep -qv '^ ' "$root/out" && fail "a threaded line without indentation"
mails=$(LC_ALL=C grep -ac '^=== <[0-9]*> inbox,' "$root/gen.log")
[ "$(wc -l <"$root/out")" = "$mails" ] || fail "$(wc -l <"$root/out") lines for $mails mail entries"

# More entries than the scan hands on ahead of a text search (32 blocks of
# 8192): a text term and a field term alone both end, and agree with the
# log's own count of mail heads; threads off reads the index by the matches.
case_name=many-entries
"$ZEV_LOGGEN" --seed 4 --profile small --entries 300000 -o "$root/many.log" || fail "zev-loggen failed"
mails=$(LC_ALL=C grep -ac '^=== <[0-9]*> inbox,' "$root/many.log")
for pattern in c:inbox ' inbox, ' 'c:inbox inbox'; do
  for threads in off on; do
    printf 'thread=%s\n' "$threads" >"$root/bin/zev.cfg"
    status=0
    (cd "$root/run" && HOME="$root/home" LC_ALL=C timeout 120 "$root/bin/zev" --grep "$pattern" "$root/many.log") \
      </dev/null >"$root/out" 2>"$root/err" || status=$?
    expect_status 0
    [ "$(wc -l <"$root/out")" = "$mails" ] || fail "'$pattern' threads $threads: $(wc -l <"$root/out") lines for $mails mails"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo ok
