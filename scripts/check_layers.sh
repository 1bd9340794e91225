#!/usr/bin/env bash
# Lists the includes between the editor's folders and fails on an arrow that
# runs upward or sideways, and on a folder that is not in the order below.
#
# The editor is built in layers that point one way. From the bottom:
#   panels  the panel toolkit: panels, controls, events, messages, fonts.
#           Needs nothing of the editor; it talks to platform/ directly.
#   core    the editor's state and services: canvas buffers and their one
#           set-up (canvas), the program's surroundings, fatal stop and
#           allocator (program), tool and colour (drawing), mouse and
#           cursors (mouse), shapes and waits (shapes), keys, the two timers
#           (timers), flash frame (flash), text cursor (text_cursor), undo
#           image (undo), work files, the paste buffer and configuration
#           (workfiles), the after-shoot background (background), and the
#           crosshair and rubber-rectangle selection (selection) that CUT,
#           COPY and the objects' GET share.
#   tools   the drawing tools.
#   browse  the browse panel and the browsing position of the file panels.
#   palette the COLORS panel, palette grid, forward colours, palette editor,
#           palette files and interface colours. Above browse: its FILES
#           panel runs the browse panel and builds its paths from the
#           browsing position; browse needs nothing of it.
#   pcx     PCX pictures (reading, writing, the start-up picture) and the
#           PCX panel. Above palette and browse: a loaded picture re-picks
#           the interface colours, and the panel browses like every file
#           panel. Only image (the FRAME panel's PCX button) and shell (the
#           start-up picture, RESET ALL) include it.
#   frames  the working flic: frame store, flic-editing helpers, insert and
#           delete, the FLIC panel and playback.
#   image   the pixel transforms as plain functions over pictures, the
#           canvas effects and the FRAME panel (which holds INSERT and
#           DELETE of frames).
#   objects the object: its state and work files, placement in the write
#           modes, reshaping from the base picture, the OBJECT panel and
#           object files. Above image (transforms), palette (forward
#           colours), frames (SHOOT, "<" and ">") and browse.
#   edit    the EDIT panel: cut, copy and paste (ERASE is image's).
#   shell   start-up, main loop, keys, resets, exit, command panels.
# A folder may include only folders below it. A new folder goes into this
# list at the place its includes allow.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(panels core tools browse palette pcx frames image objects edit shell)

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    [[ ${layers[$i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo -1
}

status=0
declare -A arrows=()
for dir in editor/*/; do
  from=$(basename "$dir")
  from_rank=$(rank_of "$from")
  if ((from_rank < 0)); then
    echo "editor/$from: not in the layer order of $0" >&2
    status=1
    continue
  fi
  while IFS=: read -r file _ line; do
    to=$(sed -E 's|.*#include "editor/([^/]+)/.*|\1|' <<<"$line")
    [[ $to == "$from" ]] && continue
    arrows["$from -> $to"]+="$file "
    to_rank=$(rank_of "$to")
    if ((to_rank < 0 || to_rank >= from_rank)); then
      echo "upward: $file includes editor/$to (layer of editor/$from is below or beside it)" >&2
      status=1
    fi
  done < <(grep -rn '#include "editor/' "$dir" || true)
done

for arrow in "${!arrows[@]}"; do
  reverse="$(awk '{print $3 " -> " $1}' <<<"$arrow")"
  if [[ -n ${arrows[$reverse]+x} ]]; then
    echo "mutual: $arrow and $reverse" >&2
    status=1
  fi
done

# Below the editor: the libraries and the player include nothing of it.
if grep -rln '#include "editor/' flic platform player >&2; then
  echo "above: the files listed include the editor" >&2
  status=1
fi

echo "editor folder includes (from -> to):"
for arrow in "${!arrows[@]}"; do echo "  $arrow"; done | sort
exit $status
