#!/usr/bin/env bash
# Remakes examples/sample.log with the project's own log generator. The
# generator is deterministic, so the same command gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" --target zev-loggen
"$dir/tools/zev-loggen" --seed 2 --entries 300 --conferences 5 --max-depth 6 --mail-fraction 0.05 \
  -o examples/sample.log
iconv -f CP932 -t UTF-8 examples/sample.log >/dev/null
