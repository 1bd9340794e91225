#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# and any further ones named as arguments (scripts/package.sh names its
# tools: they are not needed to build or test).
set -euo pipefail
# desktop-file-utils and man-db: the install test validates the desktop
# entries and formats the manual pages.
packages=(cmake g++ make pkg-config libsdl2-dev libgtest-dev libgmock-dev
          libpng-dev libbenchmark-dev libgif-dev libimagequant-dev
          desktop-file-utils man-db "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
