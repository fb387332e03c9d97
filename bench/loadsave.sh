#!/usr/bin/env bash
# Load and save of a full-size HEBREW.FIL as a whole process (drill_loadsave)
# beside a plain read, write, flush and rename of the same file
# (drill_plaincopy), in a scratch folder. The two run in turn, A B A B ..., so
# that a drift in the machine's speed moves both; the ratio is taken pair by
# pair and its median printed, for wall and for cpu (user + system) time.
# Usage: bench/loadsave.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
for program in drill_fullsizefile drill_loadsave drill_plaincopy; do
  if [ ! -x "$build/bin/$program" ]; then
    echo "loadsave.sh: $build/bin/$program is missing: build the project first" >&2
    exit 1
  fi
done

scratch=$(mktemp -d /tmp/drill-loadsave-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$build/bin/drill_fullsizefile"
echo "HEBREW.FIL: $(stat -c %s HEBREW.FIL) bytes, $runs runs of each"

# One run of a command: "wall cpu" in seconds, from bash's own time.
TIMEFORMAT='%3R %3U %3S'
one_run() {
  local t
  t=$( { time "$1" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

"$build/bin/drill_loadsave"  # warm-up: the file and the binaries in the cache
"$build/bin/drill_plaincopy"
: >pairs
for ((i = 0; i < runs; i++)); do
  a=$(one_run "$build/bin/drill_loadsave")
  b=$(one_run "$build/bin/drill_plaincopy")
  echo "$a $b" >>pairs
done

# Columns: A wall, A cpu, B wall, B cpu. Medians of each and of the ratios.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' pairs | median; }
ratio() { awk -v a="$1" -v b="$2" '$b > 0 { print $a / $b }' pairs | median; }
printf '%-34s %8s %8s\n' "median seconds" wall cpu
printf '%-34s %8s %8s\n' "drill_loadsave (load and save)" "$(column 1)" "$(column 2)"
printf '%-34s %8s %8s\n' "drill_plaincopy (the yardstick)" "$(column 3)" "$(column 4)"
printf '%-34s %8.2f %8.2f\n' "ratio, median of the pairs" "$(ratio 1 3)" "$(ratio 2 4)"
