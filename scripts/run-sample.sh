#!/usr/bin/env bash
# Builds ZEV and opens the bundled sample log in it, with the example zev.cfg.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zev
mkdir -p build/run
cd build/run
exec ../app/zev -c ../../examples/zev.cfg ../../examples/sample.log
