#!/usr/bin/env bash
# Installs what is missing, builds the 2D scene sample and the control sample
# (Release, no sanitizers, in a build folder of its own) and runs them. The 2D
# scene's images go to the folder given as the first argument (default
# out/sample2d); the control's picture and saved models to the folder given
# as the second (default out/samplectl).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD_DIR:-build/sample}
OUT=${1:-out/sample2d}
OUT_CTL=${2:-out/samplectl}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVO_SANITIZE=OFF -DOVO_BUILD_TESTS=OFF -DOVO_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target sample2d samplectl
"$BUILD/bin/sample2d" "$OUT"
"$BUILD/bin/samplectl" "$OUT_CTL"
