#!/usr/bin/env bash
# Builds the tools, writes the sample game folder and runs the main job on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF
cmake --build build
build/vantrel-make-sample --game sample/game --tools sample/tools
build/vantrel-cli list sample/game/LINKDATA0.BIN --tables sample/tools
