#!/usr/bin/env bash
# Builds the loaders' fuzz targets with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each one for a given time.
# Not part of the test command (the tests replay the targets over their
# seeds and regression inputs instead).
#
#   bash scripts/fuzz.sh [seconds per target] [target ...]
#
# Each target starts from the committed corpus fuzz/corpus/<target> and the
# regression inputs, grows its own corpus in build/fuzz/corpus/<target> and
# writes crashes, leaks and timeouts to build/fuzz/artifacts/<target>/. An
# input found there belongs in fuzz/regressions/<target>/ once its fault is
# mended. Set FUZZ_JOBS to run several targets side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-60}
shift || true
BUILD=${FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${FUZZ_JOBS:-1}
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ovo-ccache}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=1
# Coverage instrumentation for every library the targets reach; the targets
# themselves link the fuzzer's main.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DOVO_SANITIZE=ON -DOVO_FUZZ=ON -DOVO_BUILD_TESTS=OFF -DOVO_BUILD_BENCH=OFF
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(archive_inplace archive_object embedded_model record_set typelib xml_arc xml_color xml_elemt
           xml_mesh xml_point xml_range xml_strip)
fi
cmake --build "$BUILD" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {
  local t=$1
  local corpus=$BUILD/corpus/$t artifacts=$BUILD/artifacts/$t
  mkdir -p "$corpus" "$artifacts"
  local seeds=(fuzz/corpus/$t)
  [ -d fuzz/regressions/$t ] && seeds+=(fuzz/regressions/$t)
  local rc=0
  "$BUILD/bin/fuzz_$t" "$corpus" "${seeds[@]}" -max_total_time="$SECONDS_PER_TARGET" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$BUILD/fuzz_$t.log" 2>&1 || rc=$?
  echo "$t: exit $rc, $(grep -E '^stat::number_of_executed_units' "$BUILD/fuzz_$t.log" | awk '{print $2}') executions," \
    "$(ls "$artifacts" | wc -l) artifacts (log: $BUILD/fuzz_$t.log)"
  return $rc
}
status=0
pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$JOBS" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
