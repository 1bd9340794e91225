#!/usr/bin/env bash
# Sets up, builds and starts the program in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/player/celview build/data/example.fli "$@"
