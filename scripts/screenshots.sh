#!/usr/bin/env bash
# Starts the editor under a virtual display (Xvfb) on the sample game, selects
# a picture, a model and a sound stream, opens a context menu, and writes PNG
# screenshots into the folder given. For people to look at, not a test.
#   scripts/screenshots.sh OUTPUT_DIR
# The words are Chinese; VANTREL_UI_LANG=en shows them in English.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/screenshots.sh OUTPUT_DIR" >&2
  exit 2
fi
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build --target vantrel vantrel-screenshots vantrel-make-sample
build/vantrel-make-sample --game sample/game --tools sample/tools
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run --auto-servernum --server-args="-screen 0 1100x760x24" \
  build/shell/vantrel-screenshots --tables sample/tools sample/game/LINKDATA0.BIN "$out"
echo "screenshots in $out"
