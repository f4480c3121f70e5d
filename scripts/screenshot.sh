#!/usr/bin/env bash
# Takes docs/main-window.png, the screenshot of the README: the real Qt
# window on a virtual display (Xvfb) under a window manager (openbox), on a
# folder of scans of the TX series (device row 0, chosen in the device list
# by the settings), with the names that リネーム条件から名称を自動生成 proposes
# from the example rules on 10 December 2008 (faketime), so that they are the
# names the README tells of. Needs no display of its own.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
scripts/install-deps.sh screenshot
jobs=${KESTRUNE_JOBS:-$(nproc)}

echo "== building the window and the screenshot's documents"
cmake --preset dev -G Ninja >/dev/null
cmake --build --preset dev -j "$jobs" --target kestrune make_screenshot_documents

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The desktop's start: the example rule file is written into the
# configuration folder, where the settings choose the folder and the row.
export XDG_CONFIG_HOME="$work/config"
# The scans in a folder beside the settings, named relative to it, so that
# the folder box shows a name a user would have rather than this run's
# temporary folder.
mkdir -p "$work/config/kestrune/書類"
build/dev/make_screenshot_documents "$work/config/kestrune/書類"
# The settings file is Shift_JIS, as every text inside kestrune.
printf '[CONFIG]\r\nTARGET_FOLDER=%s\r\nSCANNER=0\r\nBUFFER=1048576\r\nADD_NEWLINE=1\r\n' "書類" |
  iconv -f UTF-8 -t CP932 >"$work/config/kestrune/kestrune.ini"

echo "== the window on a virtual display"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 900x560x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
# The date of the names; the clock runs on from it (the window's timers need
# it to), and the monotonic clock is left alone.
DONT_FAKE_MONOTONIC=1 faketime '2008-12-10 09:30:00' build/dev/kestrune --desktop >"$work/kestrune.log" 2>&1 &
kestrune_pid=$!
pids+=($kestrune_pid)
window=$(xdotool search --sync --onlyvisible --class kestrune | head -1)
xdotool windowmove "$window" 20 20
sleep 1

# リネーム条件から名称を自動生成 with nothing selected, and はい to the
# question of all files; then the second row chosen.
read -r x y < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print int(w*0.6), int(h*0.92)}')
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 1
xdotool key --clearmodifiers Return
sleep 2
read -r x y < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print int(w*0.75), int(h*0.445)}')
xdotool mousemove --window "$window" "$x" "$y" click 1
xdotool mousemove 880 540
sleep 1

# The window with its frame, as the window manager draws it: the client
# window's ancestor just below the root.
root=$(xwininfo -root | awk '/Window id:/{print $4}')
frame=$window
while parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/{print $4}') && [ "$parent" != "$root" ]; do
  frame=$parent
done
xwd -silent -id "$frame" | xwdtopnm 2>/dev/null | pnmtopng >docs/main-window.png
echo "docs/main-window.png: $(file -b docs/main-window.png)"
kill "$kestrune_pid"
