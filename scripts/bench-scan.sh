#!/usr/bin/env bash
# Times a whole zev run on a large generated log against `wc -l` on the same
# file, side by side, and measures zev's peak memory. zev runs with
# thread=off and standard input not a terminal, so the list ends at once:
# what is timed is start-up, the scan, and the clean-up.
#
# Usage: scripts/bench-scan.sh [SIZE] [RUNS]   (defaults 1G and 3)
# The log is kept in $ZEV_BENCH_DIR (default ${TMPDIR:-/tmp}/zev-bench) and
# made again only when missing. $ZEV_BENCH_BUILD names the build directory
# (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
size=${1:-1G}
runs=${2:-3}
seed=1
build=${ZEV_BENCH_BUILD:-build-bench}
work=${ZEV_BENCH_DIR:-${TMPDIR:-/tmp}/zev-bench}

if [ ! -x /usr/bin/time ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y -qq time >/dev/null
  else
    echo "bench-scan: needs /usr/bin/time (package 'time')" >&2
    exit 1
  fi
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$build" --target zev zev-loggen log_scanner_perftest >/dev/null

mkdir -p "$work/bin" "$work/run"
log=$work/realistic-$size-seed$seed.log
if [ ! -f "$log" ]; then
  echo "generating a $size realistic log..."
  "$build/tools/zev-loggen" --seed "$seed" --size "$size" -o "$log.part"
  mv "$log.part" "$log"
fi
cp "$build/app/zev" "$work/bin/zev"
printf 'thread=off\n' > "$work/bin/zev.cfg"

cd "$work/run"
wc -l "$log" >/dev/null  # page cache warm for both
bytes=$(stat -c %s "$log")
echo "log: $log ($bytes bytes, $(wc -l < "$log") lines)"
printf '%-5s %10s %10s %7s %14s\n' run "wc -l (s)" "zev (s)" ratio "zev peak RSS"
for i in $(seq "$runs"); do
  /usr/bin/time -f '%e %M' -o wc.time wc -l "$log" >/dev/null
  status=0
  /usr/bin/time -f '%e %M' -o zev.time "$work/bin/zev" "$log" </dev/null >/dev/null || status=$?
  if [ "$status" != 0 ]; then
    echo "zev ended with status $status" >&2
    exit 1
  fi
  read -r wc_s _ < wc.time
  read -r zev_s zev_kb < zev.time
  ratio=$(awk -v a="$zev_s" -v b="$wc_s" 'BEGIN { printf (b > 0 ? "%.1fx" : "-"), a / b }')
  printf '%-5s %10s %10s %7s %11s KiB\n' "$i" "$wc_s" "$zev_s" "$ratio" "$zev_kb"
done
echo "scan alone (no start-up, index kept), against a memchr line count:"
"$root/$build/index/log_scanner_perftest" "$log" "$runs"
rm -f zev_temp.idx
