#!/usr/bin/env bash
# Builds everything, writes the sample game folder and starts the editor on
# its first package. Without a display it says so and lists the package with
# the command-line tool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build
build/vantrel-make-sample --game sample/game --tools sample/tools
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/shell/vantrel --tables sample/tools sample/game/LINKDATA0.BIN
fi
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): the editor cannot open its window."
echo "Showing the package with the command-line tool instead:"
echo
build/vantrel-cli list sample/game/LINKDATA0.BIN --tables sample/tools
