#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZEV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target zev_fuzzers
shopt -s nullglob
found=0
for target in $(find build-fuzz -type f -name '*_fuzzer' -perm -u+x | sort); do
  found=1
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=$(dirname "$target")/${name}_seeds
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | tail -n 3
done
[ "$found" = 1 ] || echo "no fuzz targets built"
