#!/usr/bin/env bash
# Makes the README's screenshots again: runs celwright and celview headless
# on input scripts and writes 320x200 PNGs beside this script.
#   docs/make-screenshots.sh BUILD_DIR    (e.g. build)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
docs=$(cd "$(dirname "$0")" && pwd)
celwright="$build/editor/celwright"
celview="$build/player/celview"
example="$build/data/example.fli"
for f in "$celwright" "$celview" "$example"; do
  [ -e "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done

# A folder of its own, its work files and settings in there too.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_STATE_HOME="$work/.state" XDG_CONFIG_HOME="$work/.config"

# Positions are screen pixels. Drawing gestures leave a wait between their
# lines so that the tool sees each point; the rubber-band shapes take a
# click to start and a click to finish.
cat > editor.txt <<EOF
wait 3
move 131 110
wait 3
screenshot-pointer $docs/editor-start.png
key Enter
wait 3

# A filled circle
key F6
wait 2
move 263 108
click left
wait 2
move 263 146
click left
wait 2
click right
wait 2
move 70 60
click left
wait 2
move 95 75
wait 2
click left
wait 2

# A rectangle
key F6
wait 2
move 263 146
click left
wait 2
move 263 134
click left
wait 2
click right
wait 2
move 130 110
click left
wait 2
move 230 170
wait 2
click left
wait 2

# A brush stroke
key F6
wait 2
move 263 22
click left
wait 2
click right
wait 2
move 20 150
press left
wait 1
move 40 140
wait 1
move 60 136
wait 1
move 80 140
wait 1
move 100 152
wait 1
release left
wait 2

# Large text
key F6
wait 2
move 263 74
click left
wait 2
move 277 86
click left
wait 2
click right
wait 2
move 24 190
click left
wait 2
type FLIC!
wait 2

# The tool panel, the pointer on CIRCLE
key F6
wait 3
move 263 108
wait 3
screenshot-pointer $docs/tool-panel.png
key Escape
wait 3

# The main panel, the pointer on SHOOT
move 160 100
click right
wait 3
move 285 112
wait 3
screenshot-pointer $docs/main-panel.png
key Escape
wait 3

# The palette grid (F2): colour 100 chosen, two forward colours marked
key F2
wait 3
move 45 155
click left
wait 2
key f
wait 1
key Right
wait 1
key Right
wait 1
key f
wait 1
move 45 155
click left
wait 3
screenshot-pointer $docs/palette-grid.png

# Enter: the palette editor over the grid, the pointer on RGB
key Enter
wait 3
move 176 100
wait 3
screenshot-pointer $docs/palette-editor.png
key Escape
wait 2
key Escape
wait 3

# A dark palette loaded from DUSK.CWP on the FILES panel: the panels take
# the nearest colours it has
move 160 100
click right
wait 3
move 284 35
click left
wait 3
move 244 90
click left
wait 3
move 232 109
click left
wait 2
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
type DUSK
wait 1
key Enter
wait 2
move 205 136
click left
wait 3
screenshot-pointer $docs/palette-files.png
key Escape
wait 2
key Escape
wait 2
key Escape
wait 2
key F9
EOF

# The FRAME and EDIT panels on the example's first frame, loaded from the
# FLIC panel; each effect shown, then taken back with UNDO.
frame_panel="key F1
wait 3
move 286 48
click left
wait 3"
close_panels="key Escape
wait 3
key Escape
wait 3"
undo="key F7
wait 3
move 244 40
click left
wait 3
key Escape
wait 3"
rights=$(for i in $(seq 11); do printf 'key Right\nwait 1\n'; done)
cat > effects.txt <<EOF
wait 3
key Enter
wait 3

$frame_panel
move 244 35
wait 3
screenshot-pointer $docs/frame-panel.png
click left
wait 3
$close_panels
screenshot $docs/effect-bmap.png
$undo

$frame_panel
move 244 48
click left
wait 3
$close_panels
screenshot $docs/effect-mirror.png
$undo

# Pixel unit 6: the knob dragged five pixels right.
$frame_panel
move 219 173
press left
wait 1
move 224 173
wait 1
release left
wait 2
move 244 74
click left
wait 3
$close_panels
screenshot $docs/effect-pixelate.png
$undo

# SKEW with the amplitude raised to 12, its box still up.
$frame_panel
move 244 87
click left
wait 3
$rights
wait 3
screenshot $docs/effect-skew.png
key Enter
wait 3
$close_panels
$undo

# COPY: the rubber rectangle from (60, 40) followed to (170, 120).
key F7
wait 3
move 244 79
click left
wait 3
move 60 40
wait 3
press left
wait 1
release left
wait 1
move 170 120
wait 5
screenshot-pointer $docs/edit-select.png
click left
wait 3

# PASTE: the clip floating at (240, 150).
move 244 92
click left
wait 3
move 240 150
wait 5
screenshot-pointer $docs/edit-paste.png
click left
wait 3
key Escape
wait 3

# The PCX panel (FRAME, PCX): BROWSE into pictures, SUNSET.PCX chosen,
# LOAD PCX, the reduce question answered.
$frame_panel
move 244 156
click left
wait 3
move 195 124
click left
wait 3
move 120 48
click left
wait 2
click left
wait 3
move 120 48
click left
wait 3
screenshot-pointer $docs/pcx-browse.png
click left
wait 3
move 195 137
click left
wait 3
key Enter
wait 5
screenshot-pointer $docs/pcx-panel.png
key Escape
wait 3
$close_panels
key F9
EOF
# The dark palette of the last pictures: red 0-31, green 0-15 and blue 0-63
# rising with the index.
for i in $(seq 0 255); do
  printf "\\$(printf %03o $((i / 8)))\\$(printf %03o $((i / 16)))\\$(printf %03o $((i / 4)))"
done > DUSK.CWP

# A 640 x 400 PCX picture, as a paint program of the time would write it:
# bands of 32 pixels, lighter down the picture and across it, in a sunset
# palette with greys at the top.
octal() { printf -v o '\\%03o' "$1"; bytes+=$o; }
word() { octal $(($1 & 255)); octal $(($1 >> 8)); }
zeros() { for ((z = 0; z < $1; z++)); do bytes+='\000'; done; }
bytes=''
octal 10; octal 5; octal 1; octal 8; word 0; word 0; word 639; word 399
word 640; word 400; zeros 49; octal 1; word 640; word 1; zeros 58
for ((y = 0; y < 400; y++)); do
  for ((k = 0; k < 20; k++)); do octal $((0xC0 + 32)); octal $(((y / 4 + k * 12) % 240)); done
done
octal 12
for ((i = 0; i < 256; i++)); do
  if ((i < 240)); then
    r=$((20 + i / 6)) g=$((i / 5)) b=$((i < 120 ? 40 - i / 3 : 0))
  else
    r=$(((i - 240) * 4)) g=$r b=$r
  fi
  octal $((r * 4)); octal $((g * 4)); octal $((b * 4))
done
mkdir -p pictures
printf "$bytes" > pictures/SUNSET.PCX

# The OBJECT panel (F3) on the example's first frame: GET marking a
# rectangle, the panel with the object turned by 30 degrees, PUT moving it
# in XOR, and the FILES panel.
cat > objects.txt <<EOF
wait 3
key Enter
wait 3

key F3
wait 3
move 155 141
click left
wait 3
move 120 50
wait 3
press left
wait 1
release left
wait 1
move 200 120
wait 5
screenshot-pointer $docs/object-get.png
click left
wait 3

# ROTATE by 30: the slider's knob dragged six steps.
move 147 112
press left
wait 1
move 153 112
wait 1
release left
wait 2
move 243 56
click left
wait 3
move 186 141
wait 3
screenshot-pointer $docs/object-panel.png

# XOR, then PUT moved to (90, 120).
move 225 156
click left
wait 2
move 186 141
click left
wait 3
move 120 110
wait 1
move 90 120
wait 5
screenshot-pointer $docs/object-put.png
click left
wait 3

move 190 175
click left
wait 3
move 130 110
wait 3
screenshot-pointer $docs/object-files.png
key Escape
wait 3
key Escape
wait 3
key F9
EOF

cat > player.txt <<EOF
wait 20
screenshot-pointer $docs/celview.png
key Escape
EOF

# A script that went wrong can leave a tool waiting for a click that never
# comes: give up rather than hang.
# Paths: strokes, an object cut from them, SHRINK and ROTATE, a path drawn
# with SET PATH, and 8 frames generated from frame 1.
cat > paths.txt <<EOF
wait 5
key Enter
wait 5
move 30 150
press left
wait 1
move 120 120
move 200 100
release left
wait 2
move 60 20
press left
wait 1
move 80 100
move 100 180
release left
wait 2
key F3
wait 3
move 155 141
click left
wait 3
move 70 60
press left
wait 1
release left
wait 1
move 109 99
press left
wait 1
release left
wait 3
move 153 175
click left
wait 3
move 124 77
click left
wait 2
move 187 90
click left
wait 2
move 193 133
click left
wait 1
key Backspace
type 1
key Enter
wait 2
move 193 147
click left
wait 1
key Backspace
type 8
key Enter
wait 2
screenshot-pointer $docs/multi-panel.png
move 124 112
click left
wait 3
move 40 40
wait 1
press left
wait 1
EOF
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  printf 'move %d %d\nwait 1\n' $((40 + 20 * i)) $((40 + 10 * i)) >> paths.txt
done
cat >> paths.txt <<EOF
screenshot-pointer $docs/multi-path.png
release left
wait 2
click left
wait 3
move 187 169
click left
wait 10
key Escape
wait 3
key Escape
wait 3
key F9
EOF

CEL_BACKEND=headless CEL_SCRIPT=editor.txt timeout 60 "$celwright"
cp "$example" example.fli
CEL_BACKEND=headless CEL_SCRIPT=effects.txt timeout 60 "$celwright" example.fli
CEL_BACKEND=headless CEL_SCRIPT=objects.txt timeout 60 "$celwright" example.fli
CEL_BACKEND=headless CEL_SCRIPT=paths.txt timeout 60 "$celwright"
CEL_BACKEND=headless CEL_SCRIPT=player.txt timeout 60 "$celview" example.fli

ls -l "$docs"/editor-start.png "$docs"/tool-panel.png "$docs"/main-panel.png \
  "$docs"/celview.png "$docs"/frame-panel.png "$docs"/effect-*.png \
  "$docs"/edit-*.png "$docs"/palette-grid.png "$docs"/palette-editor.png \
  "$docs"/palette-files.png "$docs"/pcx-*.png "$docs"/object-*.png
