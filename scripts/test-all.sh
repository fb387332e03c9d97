#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang), which also runs
# each fuzz target for DRILL_FUZZ_SECONDS seconds (default 60). Warnings are
# errors. Each stage prints one line; a stage that fails prints its whole
# output and the script stops with a failure. A fuzz target that finds a
# fault keeps the input in build-asan/fuzz-artifacts/.
set -euo pipefail
usage() {
  cat <<'USAGE'
Usage: scripts/test-all.sh

Builds the suite twice (a normal build in build/, one with AddressSanitizer
and UndefinedBehaviorSanitizer in build-asan/) and runs every test on both,
the end-to-end tests in tmux among them, then each fuzz target for a while.
One line per stage; the first stage that fails shows its whole output.

  -h, --help  show this text

Environment: DRILL_JOBS, how many compile and test jobs run at once
(default: the number of processors); DRILL_FUZZ_SECONDS, how long each fuzz
target runs (default 60).
USAGE
}
case "${1:-}" in
  "") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "test-all.sh: unknown argument: $1" >&2; usage >&2; exit 2 ;;
esac
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
drill_need_packages "${DRILL_BUILD_PACKAGES[@]}" "${DRILL_TEST_PACKAGES[@]}"
drill_need_programs "${DRILL_PROGRAMS[@]}" "${DRILL_TEST_PROGRAMS[@]}"

jobs=${DRILL_JOBS:-$(nproc)}
fuzz_seconds=${DRILL_FUZZ_SECONDS:-60}
log=$(mktemp)
passed=0
trap 'rm -f "$log"' EXIT

# stage NAME COMMAND...: runs the command quietly; on failure shows what it
# said.
stage() {
  local name=$1
  shift
  if "$@" >"$log" 2>&1; then
    echo "ok    $name$(summary)"
    count_passed
  else
    echo "FAIL  $name"
    # All it said but the lines of tests that passed.
    grep -vE '^ *Start +[0-9]+: |Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' "$log" || true
    exit 1
  fi
}

# What a passing stage adds to its line: the test count of a ctest run.
summary() {
  local line
  line=$(grep -E 'tests passed' "$log" | tail -n 1 || true)
  [ -n "$line" ] && echo ": $line"
  return 0
}

# Adds a passing ctest run's test count to the total of the closing line.
count_passed() {
  local n
  n=$(grep -oE 'tests failed out of [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+$' || true)
  [ -n "$n" ] && passed=$((passed + n))
  return 0
}

stage "configure (normal)" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRILL_WERROR=ON \
  -DDRILL_TESTS=ON -DDRILL_BENCH=ON
stage "build (normal)" ninja -C build -j "$jobs"
# A test that fails is run once more (the end-to-end tests drive real
# terminals, whose timing a loaded machine can upset); failing twice fails
# the stage, and the output shows both runs.
stage "tests (normal)" ctest --test-dir build --output-on-failure -j "$jobs" --repeat until-pass:2

# The committed format and lint settings hold on every source file: the
# format as .clang-format has it, and .clang-tidy's bug-finding checks.
stage "format (clang-format)" sh -c 'git ls-files -z "*.cpp" "*.h" | xargs -0 clang-format --dry-run -Werror'
# (The build's GCC-only warning options are no concern of clang's.)
stage "lint (clang-tidy)" sh -c 'git ls-files -z "*.cpp" | xargs -0 -P "$1" -n 4 clang-tidy -p build --quiet \
  --extra-arg=-Wno-unknown-warning-option' sh "$jobs"

stage "configure (sanitizers)" cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DDRILL_SANITIZE=ON -DDRILL_FUZZ=ON -DDRILL_TESTS=ON -DDRILL_BENCH=OFF \
  -DDRILL_WERROR=ON
stage "build (sanitizers)" ninja -C build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "tests (sanitizers)" ctest --test-dir build-asan --output-on-failure -j "$jobs" --repeat until-pass:2

artifacts="$top/build-asan/fuzz-artifacts"
rm -rf "$artifacts"
mkdir -p "$artifacts"
for target in build-asan/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds="$top/fuzz/corpus/$name"
  # The page editors' inputs are editing sessions: let them run to thousands
  # of keys, as their long seeds do.
  options=()
  [ "$name" = fuzz_pageeditors ] && options=(-max_len=16384)
  # A scratch corpus first (new inputs go there), the committed seeds second.
  if "$top/$target" -max_total_time="$fuzz_seconds" -artifact_prefix="$artifacts/$name-" "${options[@]}" \
    "$corpus" $([ -d "$seeds" ] && echo "$seeds") >"$log" 2>&1; then
    echo "ok    $name: $(grep -oE 'Done [0-9]+ runs' "$log" | tail -n 1) in $fuzz_seconds s"
    passed=$((passed + 1))
    rm -rf "$corpus"
  else
    rm -rf "$corpus"
    echo "FAIL  $name"
    cat "$log"
    echo "The input that failed is kept in $artifacts/ ($(ls "$artifacts" | grep "^$name-" | tr '\n' ' '))"
    exit 1
  fi
done
echo "all tests passed"
echo "summary: $passed passed, 0 failed"
