#!/usr/bin/env bash
# Builds the tests of the code that runs on several threads (the chunked
# log scan, its reader and writer threads, the thread builder) with
# ThreadSanitizer in build-tsan and runs them: a short run for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
dir=build-tsan
cmake -S . -B "$dir" -G Ninja -DZEV_TSAN=ON -DZEV_WERROR=ON -DZEV_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target platform_tests index_tests index_generated_log_tests thread_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
# Each program from its own build folder, where its tests expect to run.
run() { (cd "$dir/$1" && "./$2" --gtest_brief=1 ${3:+--gtest_filter=$3}); }
run platform platform_tests 'ChunkReader*:WriteBehind*'
run index index_tests 'LogScanner*:ExtentQueue*'
run index index_generated_log_tests 'ParallelScanTest.GeneratedLogs*:ParallelScanTest.ALog*:GeneratedSearchTest.RecordsMatched*'
run thread thread_tests
echo "tsan: clean"
