#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang), which also runs
# each fuzz target for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
drill_need_packages "${DRILL_BUILD_PACKAGES[@]}" "${DRILL_TEST_PACKAGES[@]}"

jobs=$(nproc)
fuzz_seconds=${DRILL_FUZZ_SECONDS:-60}

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
(cd build && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DDRILL_SANITIZE=ON -DDRILL_FUZZ=ON -DDRILL_BENCH=OFF >/dev/null
ninja -C build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")

echo "== fuzzing, ${fuzz_seconds} s per target"
for target in build-asan/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds="$top/fuzz/corpus/$name"
  echo "-- $name"
  # A scratch corpus first (new inputs go there), the committed seeds second.
  "$top/$target" -max_total_time="$fuzz_seconds" "$corpus" $([ -d "$seeds" ] && echo "$seeds") 2>&1 | tail -n 3
  rm -rf "$corpus"
done
echo "all tests passed"
