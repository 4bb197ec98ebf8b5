#!/usr/bin/env bash
# End to end in a real X window: start "norvex -e", type a target, save it
# as a sample (the title then names the file), open a tablet sample through
# the File menu (edge step 1 and mu t 2.5 applied, both fluorescence tables
# on), take a screenshot, save a spectrum through the File menu and the file
# dialog under a name without a suffix, and check the file.
# Usage: run_e2e.sh <build dir> [screenshot.png]
set -euo pipefail
build=$(cd "$1" && pwd)
shot=${2:-$build/e2e-screenshot.png}
# The run works in a directory of its own: a relative name is the caller's.
case $shot in /*) ;; *) shot=$PWD/$shot ;; esac
work=$(mktemp -d)
cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients,
# so a busy machine or a display left over by another run cannot race us.
# -noreset: by default Xvfb resets when its last client leaves, and a client
# connecting during the reset is refused (the probe below is such a client).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "e2e: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=:$(head -n 1 "$work/display")
export DISPLAY=$display QT_QPA_PLATFORM=xcb
# The program's settings (recent samples) stay in the run's own folder.
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
# The display number comes before Xvfb always takes clients: wait until one
# really connects (up to 30 s on a busy machine).
connected=""
for _ in $(seq 300); do
    if xdotool getmouselocation > /dev/null 2>&1; then connected=yes; break; fi
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
[ -n "$connected" ] || { echo "e2e: no client could connect to Xvfb on $display"; cat "$work/xvfb.log"; exit 1; }

cd "$work"
# A start refused by the X server (it can still be settling) is tried again;
# a program that fails three times fails the run with both logs.
win=""
for attempt in 1 2 3; do
    "$build/norvex" -e > "$work/norvex.log" 2>&1 &
    app=$!
    for _ in $(seq 300); do
        win=$(xdotool search --onlyvisible --name "X-ray absorption / Fluorescence simulation" 2>/dev/null | head -1 || true)
        [ -n "$win" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$win" ] && break
    grep -q "could not connect to display" "$work/norvex.log" || break
    echo "e2e: start $attempt could not connect to $display; trying again"
    sleep 1
done
[ -n "$win" ] || { echo "e2e: the main window did not appear"; cat "$work/norvex.log" "$work/xvfb.log"; exit 1; }
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 0.5

# The target field is first in the tab order and has the focus at start.
xdotool type --delay 30 "Fe2O3"
xdotool key Tab
sleep 0.3

# Types a path into the file dialog that the menu entry just opened. With no
# window manager the new dialog does not get the keyboard by itself.
fileDialog() {
    local dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --class norvex 2>/dev/null | grep -v "^$win\$" | tail -1 || true)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || { echo "e2e: the $2 dialog did not appear"; exit 1; }
    sleep 0.5
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    sleep 0.5
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    sleep 0.3
}

# Saved, the typed target is no unsaved change: opening asks nothing.
xdotool key ctrl+s
fileDialog "$work/typed" save
[ -s "$work/typed.norvex" ] || { echo "e2e: Save Sample wrote no typed.norvex"; exit 1; }
title=$(xdotool getwindowname "$win")
[ "$title" = "typed.norvex - X-ray absorption / Fluorescence simulation" ] || { echo "e2e: title \"$title\""; exit 1; }

# A 7 mm tablet of Fe2O3 in BN: edge step 1, then mu t 2.5 by the binder.
sample="$work/fe2o3.norvex"
cat > "$sample" <<'JSON'
{"format": 1, "target": "Fe2O3", "binder": "BN", "target_density": 5.24, "wanted_edge_step": 1, "wanted_mu_t": 2.5,
 "table1": true, "table2": true}
JSON
xdotool key alt+f
sleep 0.3
xdotool key Return # "Open Sample...", the first entry
fileDialog "$sample" open
# The wanted edge step and mu t take effect as typed: Return in each field,
# reached by Tab from the target or binder field, whichever has the focus
# after the dialog (Return in the binder or the element selector changes
# nothing).
xdotool key Tab Return Tab Return Tab Return
sleep 0.5
"$build/tools/norvex_screenshot" "$shot" "$win" || echo "e2e: no screenshot"

out="$work/spectrum.txt"
xdotool key alt+f
sleep 0.3
# Open Sample, Recent Samples (now holding the sample), Save Sample, then
# "Save Spectrum".
xdotool key Down Down Down Return
fileDialog "$work/spectrum" save
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
[ -s "$out" ] || { echo "e2e: no spectrum file was written"; exit 1; }

header=$(grep -c '^#' "$out")
data=$(grep -vc '^#' "$out")
grep -q '^# Target               : Fe2O3$' "$out" || { echo "e2e: target missing from the header"; exit 1; }
grep -q '^# Extended Target Cmp. : Fe2 O3 $' "$out" || { echo "e2e: extended formula missing"; exit 1; }
grep -q '^# dut                  : 1$' "$out" || { echo "e2e: edge step 1 not applied"; exit 1; }
grep -q '^# mu(+)t               : 2.5$' "$out" || { echo "e2e: mu t 2.5 not applied"; exit 1; }
[ "$header" -eq 31 ] || { echo "e2e: $header header lines"; exit 1; }
[ "$data" -eq 2000 ] || { echo "e2e: $data data lines"; exit 1; }
echo "e2e: saved $header header and $data data lines; screenshot $shot"
