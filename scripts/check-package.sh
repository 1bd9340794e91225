#!/usr/bin/env bash
# Installs a built package on this machine with apt, runs the installed
# programs headless on the installed files, removes the package and checks
# that nothing of it is left. It changes the system: it refuses to run while
# celwright is installed already. Usage: scripts/check-package.sh [DEB]
# (default: the package scripts/package.sh made).
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:-$(ls build-deb/celwright_*.deb)}")
if dpkg-query -W -f='${Status}' celwright 2>/dev/null | grep -q "ok installed"; then
  echo "check-package: celwright is installed already; remove it first" >&2
  exit 1
fi
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== install $deb"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
dpkg -L celwright >"$work/listed"

echo "== the installed player plays the installed example"
printf 'wait 18\nscreenshot %s/shot.png\nkey Escape\n' "$work" >"$work/view.txt"
(cd "$work" && CEL_BACKEND=headless CEL_SCRIPT=view.txt celview /usr/share/celwright/example.fli)
test -s "$work/shot.png"
celview --version

echo "== the installed editor starts from anywhere with its installed pictures and opens the example"
mkdir "$work/editor"
printf 'wait 5\nscreenshot %s/editor.png\nkey Enter\nwait 5\nscreenshot %s/example.png\nkey F9\n' \
  "$work" "$work" >"$work/edit.txt"
# Its work files and settings in the scratch folder too, not the user's.
(cd "$work/editor" && XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
  CEL_BACKEND=headless CEL_SCRIPT="$work/edit.txt" celwright /usr/share/celwright/example.fli)
test -s "$work/editor.png"
test -s "$work/example.png"
celwright --version

echo "== manual pages and the desktop's view of flic files"
for page in celview celwright celconv; do
  man -w "$page"
done
grep -l 'video/x-flic' /usr/share/applications/celview.desktop \
  /usr/share/applications/celwright.desktop
if [[ -f /usr/share/applications/mimeinfo.cache ]]; then
  grep '^video/x-flic=' /usr/share/applications/mimeinfo.cache
fi

echo "== remove"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq celwright >/dev/null
left=0
while read -r path; do
  # Folders the system shares (/usr/share/man/man1, ...) stay; nothing of
  # the package may.
  if [[ -f $path || -L $path ]]; then
    echo "left behind: $path" >&2
    left=1
  elif [[ -d $path && $path == */celwright* ]]; then
    echo "folder left behind: $path" >&2
    left=1
  fi
done <"$work/listed"
if grep -qs 'celview\.desktop\|celwright\.desktop' /usr/share/applications/mimeinfo.cache; then
  echo "the desktop's MIME cache still names the programs" >&2
  left=1
fi
if dpkg-query -W celwright >/dev/null 2>&1 &&
   dpkg-query -W -f='${Status}' celwright | grep -q installed; then
  echo "celwright is still known to dpkg" >&2
  left=1
fi
((left == 0)) && echo "nothing left behind: $(grep -c . "$work/listed") paths checked"
exit "$left"
