#!/usr/bin/env bash
# Sets up, builds the editor and the player (nothing else), and starts the
# editor in a window in the folder "celwright" of the user's documents,
# usually ~/Documents/celwright: BROWSE starts there and SAVE writes there.
# The editor keeps its own work files elsewhere (~/.local/state/celwright).
# `run.sh --where` only says which folder that is.
set -euo pipefail
cd "$(dirname "$0")/.."

# The home folder: HOME, or the user's entry in the password database when
# HOME is unset or empty.
home="${HOME:-}"
if [[ -z "$home" ]]; then
  home="$(getent passwd "$(id -u)" | cut -d: -f6 || true)"
fi
if [[ -z "$home" || "$home" == "/" ]]; then
  echo "run.sh: no home folder to keep animations in; set HOME to yours" >&2
  exit 1
fi
# The documents folder: XDG_DOCUMENTS_DIR when it is an absolute path (a
# relative one would land wherever run.sh happens to start), else
# ~/Documents.
docs="${XDG_DOCUMENTS_DIR:-}"
if [[ "$docs" != /* ]]; then
  docs="${home%/}/Documents"
fi
folder="${docs%/}/celwright"

if [[ "${1:-}" == "--where" ]]; then
  echo "$folder"
  exit 0
fi

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target celwright celview
editor="$PWD/build/editor/celwright"
mkdir -p "$folder"
cd "$folder"
echo "celwright starts in $folder"
exec "$editor"
