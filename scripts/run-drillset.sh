#!/usr/bin/env bash
# Builds the suite and runs drillset on the bundled sample settings in a
# scratch folder (scratch/). The settings you edit there are kept between
# runs; --fresh starts again from the sample.
set -euo pipefail
usage() {
  cat <<'USAGE'
Usage: scripts/run-drillset.sh [--fresh]

Builds the programs in build/ and runs drillset on the sample settings in
scratch/. Your edits there are kept between runs.

  --fresh     start again from the sample settings (scratch/HEBREW.FIL is
              replaced by a fresh copy)
  -h, --help  show this text

Environment: DRILL_JOBS, how many compile jobs run at once (default: the
number of processors); DRILL_CODEPAGE (862 or 437) for drillset itself.
USAGE
}
fresh=0
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run-drillset.sh: unknown argument: $arg" >&2; usage >&2; exit 2 ;;
  esac
done

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
drill_need_packages "${DRILL_BUILD_PACKAGES[@]}"
drill_need_programs "${DRILL_PROGRAMS[@]}"

# Only the programs are built here: the tests and benchmarks (and their
# libraries) are not needed to run them.
echo "Configuring the build in build/ ..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "Building the programs and the sample settings (a minute the first time) ..."
ninja -C build -j "${DRILL_JOBS:-$(nproc)}" drillset fontload waitnote drillsettings samples

mkdir -p scratch
if [ "$fresh" = 1 ] || [ ! -e scratch/HEBREW.FIL ]; then
  cp build/samples/HEBREW.FIL scratch/HEBREW.FIL
fi
[ -e scratch/PROHEB.PRO ] || cp samples/PROHEB.PRO scratch/PROHEB.PRO
cd scratch
# A damaged settings file would end drillset at once with a run-time error:
# read it with the settings tool first and say how to start again.
if ! ../build/bin/drillsettings dump HEBREW.FIL >/dev/null; then
  echo "The settings in scratch/HEBREW.FIL cannot be used. To start again from the sample, run:" >&2
  echo "  scripts/run-drillset.sh --fresh" >&2
  exit 1
fi
echo "Starting drillset in scratch/ (Esc in the main menu saves and ends) ..."
exec ../build/bin/drillset
