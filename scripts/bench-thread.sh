#!/usr/bin/env bash
# Builds the thread builder's benchmark in Release and runs it in a scratch
# directory: a million-record index threaded beside cp of the same file, and
# the plain reference on 50,000 records. Optional argument: repeats (5).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench-thread
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEV_BENCH=ON >/dev/null
cmake --build "$dir" --target thread_builder_perftest
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$OLDPWD/$dir/thread/thread_builder_perftest" "$@")
