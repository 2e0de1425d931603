#!/usr/bin/env bash
# The speed and memory figures of indexing and threading, side by side in
# one run, each as min / median / max over RUNS runs, beside its target:
#   - a whole run on a 1 GiB log, thread=off, standard input not a
#     terminal, against `wc -l` on the same file (run by run);
#   - the same with threads on;
#   - threading a million records against `cp` of the index
#     (thread_builder_perftest);
#   - threads on, 3 GiB against 1 GiB (the 1 GiB log is the first GiB of
#     the same generator stream);
#   - peak memory with thread=off (1 and 3 GiB) and per record with threads
#     on, and what that makes for a 4 GiB log;
#   - one CPU (taskset -c 0), thread=off, against the zev binary named by
#     ZEV_BENCH_BASE (a build of an earlier tree), when it is given.
# Usage: scripts/bench-speed.sh [RUNS]   (default 5)
# The logs stay in $ZEV_BENCH_DIR (default ${TMPDIR:-/tmp}/zev-bench): about
# 4 GiB, made once. $ZEV_BENCH_BUILD names the build directory (build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
build=${ZEV_BENCH_BUILD:-build-bench}
work=${ZEV_BENCH_DIR:-${TMPDIR:-/tmp}/zev-bench}
base=${ZEV_BENCH_BASE:-}
[ -x /usr/bin/time ] || { echo "bench-speed: needs /usr/bin/time (package 'time')" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$build" --target zev zev-loggen log_scanner_perftest thread_builder_perftest >/dev/null

mkdir -p "$work/off" "$work/on" "$work/base" "$work/run"
log3=$work/realistic-3G-seed1.log
log1=$work/realistic-3G-seed1-first-1G.log
if [ ! -f "$log3" ]; then
  echo "generating a 3 GiB realistic log..."
  "$build/tools/zev-loggen" --seed 1 --size 3G -o "$log3.part"
  mv "$log3.part" "$log3"
fi
[ -f "$log1" ] || head -c 1G "$log3" >"$log1"
# zev reads the zev.cfg beside it.
cp "$build/app/zev" "$work/off/zev" && printf 'thread=off\n' >"$work/off/zev.cfg"
cp "$build/app/zev" "$work/on/zev" && printf 'thread=on\n' >"$work/on/zev.cfg"
if [ -n "$base" ]; then
  cp "$base" "$work/base/zev" && printf 'thread=off\n' >"$work/base/zev.cfg"
fi

cd "$work/run"
# zev leaves the removal of its temporary files to a process of its own,
# which gives back the index's pages for 25-150 ms after zev has ended (a
# zombie after that, until the system reaps it). A run started meanwhile
# would share the machine with it: each run waits for it first (10 s at most).
removal_running() {
  awk '$2 == "(zev)" && $3 != "Z" { found = 1 } END { exit !found }' /proc/[0-9]*/stat 2>/dev/null
}
wait_for_removal() {
  local waited=0
  while removal_running && [ "$waited" -lt 1000 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
}
# One timed run: "seconds peak-KiB" on standard output.
measure() {
  local start end status=0
  wait_for_removal
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o mem.out "$@" </dev/null >/dev/null 2>&1 || status=$?
  end=$(date +%s%N)
  [ "$status" = 0 ] || { echo "bench-speed: '$*' ended with status $status" >&2; exit 1; }
  echo "$(( (end - start) / 1000 )) $(tail -n 1 mem.out)"
}
# min / median / max of the numbers on standard input, with a format.
stats() {
  sort -g | awk -v f="$1" '{ v[NR] = $1 } END { printf f " / " f " / " f, v[1], v[int((NR + 1) / 2)], v[NR] }'
}

cat "$log1" "$log3" >/dev/null  # page cache warm
records1=$("$root/$build/index/log_scanner_perftest" "$log1" 1 | awk '/records/ { print $3 }')
records3=$("$root/$build/index/log_scanner_perftest" "$log3" 1 | awk '/records/ { print $3 }')
rm -f zev_temp.idx
echo "logs: 1 GiB ($records1 records), 3 GiB ($records3 records); $(nproc) CPUs; $runs runs each"

# CPU time the host took from this machine (steal, in clock ticks): on a
# shared virtual machine the runs on many threads lose far more to it than
# wc -l on one, so the ratios hold only for the steal shown beside them.
steal_ticks() { awk '/^cpu / { print $9 }' /proc/stat; }
steal_before=$(steal_ticks)
: >off1 && : >on1 && : >on3 && : >off3 && : >wc1 && : >r_off && : >r_on && : >one && : >one_base && : >r_one
for _ in $(seq "$runs"); do
  read -r wc_us _ < <(measure wc -l "$log1")
  read -r off_us off_kb < <(measure "$work/off/zev" "$log1")
  read -r on_us on_kb < <(measure "$work/on/zev" "$log1")
  read -r on3_us on3_kb < <(measure "$work/on/zev" "$log3")
  read -r off3_us off3_kb < <(measure "$work/off/zev" "$log3")
  echo "$wc_us" >>wc1
  echo "$off_us $off_kb" >>off1
  echo "$on_us $on_kb" >>on1
  echo "$on3_us $on3_kb" >>on3
  echo "$off3_us $off3_kb" >>off3
  awk -v a="$off_us" -v b="$wc_us" 'BEGIN { print a / b }' >>r_off
  awk -v a="$on_us" -v b="$wc_us" 'BEGIN { print a / b }' >>r_on
  read -r one_us _ < <(measure taskset -c 0 "$work/off/zev" "$log1")
  echo "$one_us" >>one
  if [ -n "$base" ]; then
    read -r base_us _ < <(measure taskset -c 0 "$work/base/zev" "$log1")
    echo "$base_us" >>one_base
    awk -v a="$one_us" -v b="$base_us" 'BEGIN { print a / b }' >>r_one
  fi
done
seconds() { awk '{ print $1 / 1e6 }' "$1" | stats '%.3f'; }
kib_to_mib() { awk '{ print $2 / 1024 }' "$1" | stats '%.1f'; }
steal_s=$(awk -v a="$steal_before" -v b="$(steal_ticks)" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", (b - a) / hz }')

row() { printf '%-44s %-34s %s\n' "$1" "$2" "$3"; }
echo
row "figure" "min / median / max" "target"
row "wc -l, 1 GiB (s)" "$(seconds wc1)" ""
row "zev thread=off, 1 GiB (s)" "$(seconds off1)" ""
row "  / wc -l" "$(stats '%.2fx' <r_off)" "<= 1.0x"
row "zev threads on, 1 GiB (s)" "$(seconds on1)" ""
row "  / wc -l" "$(stats '%.2fx' <r_on)" "<= 2.0x"
row "zev threads on, 3 GiB (s)" "$(seconds on3)" ""
med() { awk '{ print $1 }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row "  3 GiB / 1 GiB (medians)" "$(awk -v a="$(med on3)" -v b="$(med on1)" 'BEGIN { printf "%.2fx", a / b }')" "<= 3.3x"
row "zev thread=off, 3 GiB (s)" "$(seconds off3)" ""
row "peak memory thread=off, 1 GiB (MiB)" "$(kib_to_mib off1)" "<= 32 MiB"
row "peak memory thread=off, 3 GiB (MiB)" "$(kib_to_mib off3)" "<= 32 MiB"
per_record() { awk -v n="$2" '{ print $2 * 1024 / n }' "$1" | stats '%.1f'; }
row "peak memory threads on, 1 GiB (B/record)" "$(per_record on1 "$records1")" "<= 48"
row "peak memory threads on, 3 GiB (B/record)" "$(per_record on3 "$records3")" "<= 48"
row "  so for 4 GiB, $((records3 * 4 / 3)) records (MiB)" \
  "$(awk -v n="$records3" '{ print $2 * 1024 / n * n * 4 / 3 / 1048576 }' on3 | stats '%.0f')" ""
row "one CPU, thread=off, 1 GiB (s)" "$(seconds one)" ""
if [ -n "$base" ]; then
  row "one CPU, the base binary, 1 GiB (s)" "$(seconds one_base)" ""
  row "  / base (run by run)" "$(stats '%.2fx' <r_one)" "<= 1.0x"
fi
echo "CPU time taken by the host (steal) during the runs: $steal_s s"
echo
echo "threading a million records against cp of the index:"
(cd "$work/run" && "$root/$build/thread/thread_builder_perftest" "$runs") | grep -v "^plain\|50,000\|same output"
rm -f zev_temp.idx
