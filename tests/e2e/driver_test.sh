#!/usr/bin/env bash
# The whole program on real files, standard input not a terminal (the list
# then ends at once): messages, exit statuses and what is left of
# zev_temp.idx. Every case runs its own copy of zev in a fresh directory, so
# the zev.cfg beside the binary is the case's own.
set -uo pipefail
: "${ZEV_BIN:?ZEV_BIN must name the zev binary}"
: "${ZEV_LOGGEN:?ZEV_LOGGEN must name the log generator}"
export LANG=C LC_ALL=C
unset VISUAL EDITOR ZEV_CONFIG

root=$(mktemp -d)
trap 'chmod -R u+rwx "$root" 2>/dev/null; rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

# The program's texts, as Shift-JIS bytes.
banner="ASAHI-NET only LOG-Viewer 'ZEV' Ver0.21"
log_not_found=$'\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1'
index_failed=$'index\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1'
scanning=$'\x83\x8d\x83\x4f\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x89\xf0\x90\xcd\x92\x86\x82\xc5\x82\xb7....'
no_articles=$'\x82\xb1\x82\xcc\x83\x8d\x83\x4f\x82\xc9\x82\xcdASAHI\x83\x6c\x83\x62\x83\x67\x82\xcc\x83\x41\x81\x5b\x83\x65\x83\x42\x83\x4e\x83\x8b\x82\xcd\x8a\xdc\x82\xdc\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1'
threading=$'\x83\x58\x83\x8c\x83\x62\x83\x68\x8d\xec\x90\xac\x92\x86...'
# The last clear, with the cursor homed after it.
clear_screen=$'\x1b[2J\x1b[1;1H'

"$ZEV_LOGGEN" --seed 7 --entries 60 -o "$root/sample.log" || { echo "zev-loggen failed" >&2; exit 1; }

# new_case NAME [ZEV_CFG]: a fresh directory with bin/zev (and bin/zev.cfg
# when given), an empty home and an empty run directory.
new_case() {
  case_name=$1
  dir=$root/$1
  mkdir -p "$dir/bin" "$dir/run" "$dir/home"
  cp "$ZEV_BIN" "$dir/bin/zev"
  if [ $# -ge 2 ]; then printf '%s' "$2" >"$dir/bin/zev.cfg"; fi
}

# run_zev ARGS...: runs the case's zev in its run directory; stdout in
# $dir/out, the exit status in $status.
run_zev() {
  status=0
  (cd "$dir/run" && HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" "$dir/bin/zev" "$@") \
    </dev/null >"$dir/out" 2>"$dir/err" || status=$?
}

expect_status() { [ "$status" = "$1" ] || fail "status $status, expected $1"; }

# expect_output LINE...: the whole output is exactly these lines.
expect_output() {
  printf '%s\n' "$@" >"$dir/expected"
  cmp -s "$dir/out" "$dir/expected" || fail "output differs: $(od -c "$dir/out" | head -5)"
}

expect_contains() { grep -aqF -- "$1" "$dir/out" || fail "output lacks $2"; }
expect_lacks() { ! grep -aqF -- "$1" "$dir/out" || fail "output holds $2"; }
expect_no_index() { [ ! -e "$dir/run/zev_temp.idx" ] || fail "zev_temp.idx is left"; }
expect_ends_cleared() {
  [ "$(tail -c ${#clear_screen} "$dir/out")" = "$clear_screen" ] || fail "output does not end with ESC [2J ESC [1;1H"
}
expect_begins() {
  printf '%s\n' "$@" >"$dir/expected"
  cmp -s -n "$(stat -c %s "$dir/expected")" "$dir/out" "$dir/expected" || fail "output begins otherwise"
}

# --- the log cannot be read ---
new_case no_argument
run_zev
expect_status 1
expect_output "$banner" "$log_not_found"
expect_no_index

new_case missing_log
run_zev does-not-exist.log
expect_status 1
expect_output "$banner" "$log_not_found"
expect_no_index

new_case dangling_link
ln -s "$dir/nowhere" "$dir/run/log"
run_zev log
expect_status 1
expect_output "$banner" "$log_not_found"
expect_no_index

if [ "$(id -u)" != 0 ]; then  # root reads whatever the mode says
  new_case unreadable_log
  cp "$root/sample.log" "$dir/run/log"
  chmod 000 "$dir/run/log"
  run_zev log
  expect_status 1
  expect_output "$banner" "$log_not_found"
  expect_no_index
fi

# --- zev_temp.idx cannot be created ---
new_case index_is_a_directory
mkdir "$dir/run/zev_temp.idx"
run_zev "$root/sample.log"
expect_status 1
expect_output "$banner" "$index_failed"

if [ "$(id -u)" != 0 ]; then
  new_case read_only_directory
  chmod a-w "$dir/run"
  run_zev "$root/sample.log"
  expect_status 1
  expect_output "$banner" "$index_failed"
  expect_no_index
fi

# --- a log without entries ---
new_case no_entries
printf 'some text\r\n=== <1> no parenthesis here\r\n' >"$dir/run/log"
run_zev log
expect_status 1
expect_output "$banner" "$scanning" "$no_articles"
[ -f "$dir/run/zev_temp.idx" ] && [ ! -s "$dir/run/zev_temp.idx" ] || fail "no empty zev_temp.idx left"

new_case empty_log
: >"$dir/run/log"
run_zev log
expect_status 1
expect_output "$banner" "$scanning" "$no_articles"
[ -f "$dir/run/zev_temp.idx" ] && [ ! -s "$dir/run/zev_temp.idx" ] || fail "no empty zev_temp.idx left"

# --- normal runs ---
new_case normal
run_zev "$root/sample.log"
expect_status 0
expect_begins "$banner" "$scanning"
expect_contains "$threading" "the threading message"
expect_ends_cleared
expect_no_index

new_case leftover_index_and_extra_arguments
printf 'stale bytes' >"$dir/run/zev_temp.idx"
cp "$root/sample.log" "$dir/run/log"
run_zev log missing-second.log third
expect_status 0
expect_begins "$banner" "$scanning"
expect_ends_cleared
expect_no_index

new_case thread_off_beside_binary $'# no thread ordering\r\nthread = off\r\n'
run_zev "$root/sample.log"
expect_status 0
expect_lacks "$threading" "the threading message"
expect_ends_cleared
expect_no_index

new_case thread_off_in_user_config
mkdir -p "$dir/home/.config/zev"
printf 'thread=off\n' >"$dir/home/.config/zev/zev.cfg"
run_zev "$root/sample.log"
expect_status 0
expect_lacks "$threading" "the threading message"

# The binary as the build leaves it: nothing beside it hides the user's file.
new_case built_binary_reads_user_config
mkdir -p "$dir/home/.config/zev"
printf 'thread=off\n' >"$dir/home/.config/zev/zev.cfg"
status=0
(cd "$dir/run" && HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" "$ZEV_BIN" "$root/sample.log") \
  </dev/null >"$dir/out" 2>"$dir/err" || status=$?
expect_status 0
expect_lacks "$threading" "the threading message"

new_case beside_binary_wins $'thread=on\n'
mkdir -p "$dir/home/.config/zev"
printf 'thread=off\n' >"$dir/home/.config/zev/zev.cfg"
run_zev "$root/sample.log"
expect_status 0
expect_contains "$threading" "the threading message"

# --- the command line ---
expect_err_contains() { grep -aqF -- "$1" "$dir/err" || fail "standard error lacks $2"; }
expect_quiet_out() { [ ! -s "$dir/out" ] || fail "standard output is not empty"; }

new_case help
run_zev --help
expect_status 0
expect_contains "usage: zev" "the usage"
expect_contains "ZEV_CONFIG" "the environment"
[ ! -s "$dir/err" ] || fail "standard error is not empty"
run_zev -h
expect_status 0
expect_contains "usage: zev" "the usage"

new_case version
version=$(sed -n 's/^project(zev VERSION \([0-9.]*\).*/\1/p' "${ZEV_SOURCE_DIR:?}/CMakeLists.txt")
run_zev --version
expect_status 0
expect_output "zev $version"
run_zev -V
expect_output "zev $version"

new_case unknown_option
run_zev -x "$root/sample.log"
expect_status 2
expect_quiet_out
expect_err_contains "unknown option: -x" "the unknown option"
expect_err_contains "usage: zev" "the usage"
expect_no_index
run_zev -c
expect_status 2
expect_err_contains "needs a value: -c" "the missing value"

new_case log_named_like_an_option
cp "$root/sample.log" "$dir/run/--help"
run_zev -- --help
expect_status 0
expect_begins "$banner" "$scanning"
expect_ends_cleared
expect_no_index

new_case options_after_the_log_are_ignored
cp "$root/sample.log" "$dir/run/log"
run_zev log --version -x
expect_status 0
expect_begins "$banner" "$scanning"

new_case config_option_wins $'thread=on\n'
mkdir -p "$dir/home/.config/zev"
printf 'thread=on\n' >"$dir/home/.config/zev/zev.cfg"
printf 'thread=off\n' >"$dir/named.cfg"
printf 'thread=on\n' >"$dir/environment.cfg"
ZEV_CONFIG="$dir/environment.cfg" run_zev -c ../named.cfg "$root/sample.log"
expect_status 0
expect_lacks "$threading" "the threading message"
expect_ends_cleared

new_case config_from_environment $'thread=on\n'
printf 'thread=off\n' >"$dir/environment.cfg"
ZEV_CONFIG="$dir/environment.cfg" run_zev "$root/sample.log"
expect_status 0
expect_lacks "$threading" "the threading message"

new_case empty_environment_looks_up $'thread=off\n'
ZEV_CONFIG= run_zev "$root/sample.log"
expect_status 0
expect_lacks "$threading" "the threading message"

new_case named_config_missing
run_zev -c typo.cfg "$root/sample.log"
expect_status 2
expect_quiet_out
expect_err_contains "cannot open the settings file: typo.cfg" "the missing zev.cfg"
expect_no_index
ZEV_CONFIG="$dir/nowhere.cfg" run_zev "$root/sample.log"
expect_status 2
expect_err_contains "cannot open the settings file: $dir/nowhere.cfg" "the missing zev.cfg"
mkdir "$dir/run/dir.cfg"
run_zev -c dir.cfg "$root/sample.log"
expect_status 2

# --- zev_temp.idx cannot be deleted at the end ---
# While the list waits for its first key, zev_temp.idx is put out of reach
# (replaced by a directory that is not empty); then input ends.
new_case undeletable_index
status=0
(
  cd "$dir/run"
  {
    for _ in $(seq 1 200); do
      grep -aqF $'\x1b[7m' ../out 2>/dev/null && break
      sleep 0.05
    done
    rm -f zev_temp.idx
    mkdir -p zev_temp.idx/keep
  } | HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" ../bin/zev "$root/sample.log" >../out 2>../err
) || status=$?
expect_status 255
expect_ends_cleared
[ -d "$dir/run/zev_temp.idx" ] || fail "zev_temp.idx is gone"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all driver checks passed"
