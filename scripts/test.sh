#!/usr/bin/env bash
# Builds ZEV with warnings as errors and runs every test.
# ZEV_SANITIZE=1 builds in build-asan with AddressSanitizer and UBSan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
dir=build
flags=(-DZEV_WERROR=ON -DZEV_TESTS=ON)
if [ "${ZEV_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags+=(-DZEV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
