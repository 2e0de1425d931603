#!/usr/bin/env bash
# Times the start of a run on a log converted to UTF-8: judging its first MiB
# and copying it to Shift-JIS, against a plain read and write and against
# iconv(1) doing the same conversion. Makes a Shift-JIS log with zev-loggen,
# converts it to UTF-8 with iconv, and removes both afterwards.
#   scripts/bench-convert.sh [dir for the files, default /tmp] [size, default 512M]
# ZEV_BENCH_BUILD names the build directory (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp}
size=${2:-512M}
build=${ZEV_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$build" --target log_conversion_perftest zev-loggen >/dev/null
sjis="$dir/zev_convert_bench.sjis.log"
utf8="$dir/zev_convert_bench.utf8.log"
trap 'rm -f "$sjis" "$utf8"' EXIT
"$build/tools/zev-loggen" --size "$size" --seed 7 >"$sjis"
iconv -f CP932 -t UTF-8 "$sjis" >"$utf8"
(cd "$dir" && "$OLDPWD/$build/index/log_conversion_perftest" "$utf8" 5)
bytes=$(stat -c %s "$utf8")
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  iconv -f UTF-8 -t CP932 "$utf8" >/dev/null
  echo $(( $(date +%s%N) - start ))
done | sort -n | awk -v bytes="$bytes" '
  { ns[NR] = $1 }
  END {
    printf "%-14s s: min %.3f  median %.3f  max %.3f   (MiB/s at the median: %.0f)\n", "iconv(1)",
      ns[1] / 1e9, ns[int((NR + 1) / 2)] / 1e9, ns[NR] / 1e9, bytes / 1048576 / (ns[int((NR + 1) / 2)] / 1e9)
  }'
