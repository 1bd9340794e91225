#!/usr/bin/env bash
# Sets up, builds and starts the editor in a window. celwright keeps its work
# files in the directory it starts in, so it runs from a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
editor="$PWD/build/editor/celwright"
work="${XDG_DATA_HOME:-$HOME/.local/share}/celwright/work"
mkdir -p "$work"
cd "$work"
exec "$editor"
