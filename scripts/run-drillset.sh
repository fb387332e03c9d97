#!/usr/bin/env bash
# Builds the suite and runs drillset on the bundled sample settings in a
# scratch folder (scratch/). The settings you edit there are kept between
# runs; --fresh starts again from the sample.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
drill_need_packages "${DRILL_BUILD_PACKAGES[@]}"

# Only the programs are built here: the tests and benchmarks (and their
# libraries) are not needed to run them.
echo "Configuring the build in build/ ..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
echo "Building the programs and the sample settings (a minute the first time) ..."
ninja -C build -j "${DRILL_JOBS:-$(nproc)}" drillset fontload waitnote drillsettings samples

mkdir -p scratch
if [ "${1:-}" = "--fresh" ] || [ ! -e scratch/HEBREW.FIL ]; then
  cp build/samples/HEBREW.FIL scratch/HEBREW.FIL
fi
[ -e scratch/PROHEB.PRO ] || cp samples/PROHEB.PRO scratch/PROHEB.PRO
cd scratch
echo "Starting drillset in scratch/ (Esc in the main menu saves and ends) ..."
exec ../build/bin/drillset
