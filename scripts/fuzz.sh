#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, warnings as errors (so CI holds the
# libraries to clang's warnings too), and runs each for the given seconds.
# Everything a run makes stays in build-fuzz/: the corpus grown
# (corpus/NAME), a crashing input (artifacts/NAME/), and the fuzzer's whole
# output (logs/NAME.log). A target that fails has its report printed whole:
# the sanitizer's stack trace and the path of the input; the script then
# ends with status 1, after the other targets have run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
bash scripts/deps.sh fuzz
dir=build-fuzz
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DZEV_FUZZ=ON -DZEV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target zev_fuzzers
found=0
failed=()
for target in $(find "$dir" -type f -name '*_fuzzer' -perm -u+x | sort); do
  found=1
  name=$(basename "$target")
  corpus=$dir/corpus/$name
  artifacts=$dir/artifacts/$name
  log=$dir/logs/$name.log
  rm -rf "$artifacts"  # what is there afterwards is this run's
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  seeds=$(dirname "$target")/${name}_seeds
  inputs=("$corpus")
  [ -d "$seeds" ] && inputs+=("$seeds")
  echo "fuzzing $name for ${seconds}s"
  status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${inputs[@]}" >"$log" 2>&1 || status=$?
  if [ "$status" = 0 ]; then
    tail -n 3 "$log"
  else
    failed+=("$name")
    echo "FAIL: $name ended with status $status; its report (progress lines left out; all in $log):"
    grep -av -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|RELOAD|DONE)' "$log" || true
    for input in "$artifacts"/*; do
      [ -f "$input" ] && echo "input: $input ($(stat -c %s "$input") bytes)"
    done
  fi
done
[ "$found" = 1 ] || echo "no fuzz targets built"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
