#!/usr/bin/env bash
# Times the rows of the program bench from outside, as the user waits, with the stopwatch xw (real
# XTest keys and clicks; the end of the program's CPU activity on all threads) on a copy of TREE, in
# an Xvfb + openbox of its own with every data sheet section open. Prints xw's line for each row:
# start-up, first and later name search (with the hits the text names), marriages window, reports window + person report (the two
# waits), recent entries, 20 clicks on persons of the tree (the first right after the start-up), F5
# on the first person of the tree, exit. Run from the build's checkout:
#   bench/app/measure-outside.sh TREE.vrq [DISPLAY_NUMBER]
# XW, DEMO and BENCH name the stopwatch, the program and the program bench (for the options).
set -euo pipefail
tree=$(realpath "$1")
number=${2:-83}
root=$(cd "$(dirname "$0")/../.." && pwd)
xw=${XW:-/work/xw}
demo=${DEMO:-$root/build/app/Veroq_Demo}
bench=${BENCH:-$root/build/bench/app/program_bench}
work=$(mktemp -d)
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

copy=$work/$(basename "$tree")
cp "$tree" "$copy"
export VEROQ_HOME=$work/home DISPLAY=:$number
mkdir -p "$VEROQ_HOME"
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
started+=($!)
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
openbox >/dev/null 2>&1 &
started+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.1; done
QT_QPA_PLATFORM=offscreen "$bench" --row open-sections >/dev/null

row() { printf '%-16s %s\n' "$1" "$2"; }
quiet() { "$xw" none "$pid" 500 600 >/dev/null; }
# The menu of the main window's menu bar at x (right to left: View 1488, Tools 1443, Reports 1396);
# heights are counted from the top of the window's client area ($top), below its title bar.
menu() {
  xdotool windowactivate --sync "$main" mousemove "$1" $((top + 9)) click 1
  sleep 0.3
}

# The persons the search text names, counted before the program takes the tree.
hits=$(QT_QPA_PLATFORM=offscreen "$bench" --row count-hits --tree "$copy" | sed -n 's/^hits=//p')
row hits "$hits"

line=$("$xw" start 500 900 "$(basename "$copy")" -- "$demo" "$copy")
row start "$line"
pid=$(sed -n 's/^pid=\([0-9]*\).*/\1/p' <<<"$line")
started+=("$pid")
main=$(xdotool search --sync --pid "$pid" --name "$(basename "$copy")" | head -1)
top=$(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left Y: *//p')

# The first person of the tree (under the family section), then the rows below him.
for i in $(seq 0 19); do
  line=$("$xw" click "$pid" 300 600 1497 $((top + 215 + 19 * i)))
  [ "$i" = 0 ] && row first-click "$line" || row click "$line"
done
xdotool windowactivate --sync "$main" mousemove 1497 $((top + 215)) click 1
quiet
row F5 "$("$xw" key "$pid" 300 600 F5)"

# The search text is pasted: xdotool type drops Arabic letters. It is copied back out of the find
# box and compared, so a figure never times another text.
text="احمد ابراهيم"
xdotool windowactivate --sync "$main" key ctrl+Down
printf '%s' "$text" | xclip -selection clipboard
xdotool key ctrl+v
quiet
printf '' | xclip -selection clipboard
xdotool key ctrl+a ctrl+c
sleep 0.3
typed=$(xclip -selection clipboard -o 2>/dev/null || true)
if [ "$typed" != "$text" ]; then
  echo "the find box holds «$typed», not «$text»" >&2
  exit 1
fi
row first-search "$("$xw" key "$pid" 300 600 Return)"
xdotool key ctrl+Up
quiet
row later-search "$("$xw" key "$pid" 300 600 Return)"

menu 1488
xdotool key Down
row marriages "$("$xw" key "$pid" 300 600 Return)"
menu 1396
xdotool key Down
row reports "$("$xw" key "$pid" 300 600 Return)"
row person-report "$("$xw" key "$pid" 300 900 Return)"
menu 1443
xdotool key Down Left Down
row recent "$("$xw" key "$pid" 300 900 Return)"

xdotool windowactivate --sync "$main"
quiet
row exit "$("$xw" exit "$pid" 600 alt+F4)"
