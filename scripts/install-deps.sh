#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (idempotent),
# and any further packages named as arguments.
#   scripts/install-deps.sh [PACKAGE ...]
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config zlib1g-dev libdeflate-dev libsquish-dev libstb-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev libtbb-dev libpng-dev
          qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools libgl-dev fonts-wqy-microhei xvfb xauth "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
