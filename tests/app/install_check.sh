#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the installed program as a desktop meets it:
# its help pages, icon, tree-file type and a valid desktop entry are there; the desktop (with the
# prefix in XDG_DATA_DIRS) takes a .vrq file for a tree and `gio open` starts the installed program
# on it; the program keeps its own files in the user's data folder, shows its window, and closes
# the tree when it is ended (SIGTERM).
# Arguments: the build folder and the program_child helper, which writes the tree file.
# Exit code 77 (skipped) without an X display.
set -euo pipefail
build=$1
child=$2
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cmake desktop-file-validate gio xwininfo xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 30 s for the command to succeed.
wait_for() {
  for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
  return 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
program=$prefix/bin/Veroq_Demo

[ -x "$program" ] || fail "no program in $prefix/bin"
for language in arabic english; do
  for page in getstarted.html keys.html; do
    [ -f "$share/veroq/help/$language/$page" ] || fail "help page $language/$page not installed"
  done
done
[ -f "$share/icons/hicolor/scalable/apps/veroq.svg" ] || fail "icon not installed"
for size in 16 32 48 256; do
  [ -f "$share/icons/hicolor/${size}x${size}/apps/veroq.png" ] || fail "icon of $size pixels not installed"
done
[ -f "$share/mime/mime.cache" ] || fail "mime database of the prefix not updated"
entry=$share/applications/veroq.desktop
desktop-file-validate "$entry" || fail "desktop entry does not validate"
grep -qxF "Exec=$program %f" "$entry" || fail "desktop entry does not start $program: $(grep Exec= "$entry")"
grep -q '^application/x-veroq-tree=.*veroq.desktop' "$share/applications/mimeinfo.cache" ||
  fail "desktop database of the prefix not updated"

# A desktop session of its own: the prefix's data first, then the system's.
export HOME=$work/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
export XDG_DATA_DIRS="$share:/usr/share"
export GIO_USE_VFS=local
unset VEROQ_HOME
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

tree=$work/trees/family.vrq
mkdir -p "$work/trees"
VEROQ_HOME=$work/maker QT_QPA_PLATFORM=offscreen "$child" create "$tree" || fail "could not write the tree"
type=$(gio info -a standard::content-type "$tree" | sed -n 's/^ *standard::content-type: //p')
[ "$type" = application/x-veroq-tree ] || fail "the desktop takes the tree for '$type'"

gio open "$tree"
lock=$work/trees/.family.vrq.lock
wait_for test -s "$lock" || fail "gio open did not start the program on the tree"
pid=$(head -n 1 "$lock")
[ "$(readlink "/proc/$pid/exe")" = "$program" ] || fail "the tree was opened by $(readlink "/proc/$pid/exe")"

shown_window() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $pid" &&
      xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      window=$id
      return 0
    fi
  done
  return 1
}
window=""
wait_for shown_window || fail "the program shows no window"
# The window carries the program's icon for the task bar and the window manager.
has_icon() { xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -n 1 | grep -q '^_NET_WM_ICON(CARDINAL) = '; }
wait_for has_icon || fail "the window has no icon"

base=$XDG_DATA_HOME/veroq
[ -f "$base/langs/arabic.local" ] || fail "the program's language files are not in $base/langs"
[ ! -e "$prefix/bin/user" ] || fail "the installed program writes its files into its bin folder"
# The window shows before the tree is opened and listed.
wait_for grep -qsF "$tree" "$base/user/trees.dat" || fail "the tree is not among the recent trees"

kill -TERM "$pid"
wait_for test ! -d "/proc/$pid" || fail "the program did not end on SIGTERM"
pid=""
[ ! -e "$lock" ] || fail "the program ended without closing the tree (its lock file is left)"
echo "install check passed"
