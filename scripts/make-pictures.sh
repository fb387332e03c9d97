#!/usr/bin/env bash
# Renders the pictures of the sample settings into build/pictures/ and
# refreshes the picture of the main menu that the README shows
# (docs/main-menu.png), drawn by drillset's own screens with GNU Unifont.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. scripts/deps.sh
drill_need_packages "${DRILL_BUILD_PACKAGES[@]}"
drill_need_programs "${DRILL_PROGRAMS[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build pictures >/dev/null
# The README's picture at double size, for high-density screens.
build/bin/drillsettings render build/samples/HEBREW.FIL screen main docs/main-menu.png --scale 2
echo "pictures in build/pictures/; README picture docs/main-menu.png"
