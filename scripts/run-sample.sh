#!/usr/bin/env bash
# Installs what is missing, builds the 2D scene sample (Release, no
# sanitizers, in a build folder of its own) and runs it. The images go to the
# folder given as the first argument (default out/sample2d).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/sample}
OUT=${1:-out/sample2d}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVO_SANITIZE=OFF -DOVO_BUILD_TESTS=OFF -DOVO_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target sample2d
"$BUILD/bin/sample2d" "$OUT"
