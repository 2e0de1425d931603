#!/usr/bin/env bash
# Builds the text-mode reader benchmark and runs it on a generated 1 GiB
# log-like file (CR LF lines of 40-100 bytes, Shift-JIS text), then times
# `wc -l` on the same file for comparison. The file is removed afterwards.
#   scripts/bench-text-reader.sh [dir for the file, default /tmp] [MiB, default 1024]
# ZEV_BENCH_BUILD names the build directory (default build-bench).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/tmp}
mib=${2:-1024}
build=${ZEV_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$build" --target text_file_perftest display_line_reader_perftest >/dev/null
file="$dir/zev_text_perftest.txt"
trap 'rm -f "$file"' EXIT
"$build/platform/text_file_perftest" --dir "$dir" --mib "$mib" --runs 5 --keep
echo "the same file as one body in display lines:"
"$build/index/display_line_reader_perftest" "$file" 5
bytes=$(stat -c %s "$file")
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  wc -l "$file" >/dev/null
  echo $(( $(date +%s%N) - start ))
done | sort -n | awk -v bytes="$bytes" '
  { ns[NR] = $1 }
  END {
    printf "%-22s GB/s min %.2f  median %.2f  max %.2f   (s: %.3f/%.3f/%.3f)\n", "wc -l",
      bytes / ns[NR], bytes / ns[int((NR + 1) / 2)], bytes / ns[1], ns[1] / 1e9, ns[int((NR + 1) / 2)] / 1e9, ns[NR] / 1e9
  }'
