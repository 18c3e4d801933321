#!/bin/sh
# Plays a script in the game under a virtual X display and checks that the game exits with
# status 0 and wrote every screenshot the script asks for, at the window's canvas size.
# Usage: run_script.sh GAME SCRIPT OUTPUT_DIR [more options for the game]
# With SEED_DIR set, its files are copied into the data directory first (a prepared save).
set -eu
game=$1 script=$2 out=$3
shift 3
if ! command -v xvfb-run >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then
        echo "xvfb-run is missing: install the xvfb package (CI must run this test)" >&2
        exit 1
    fi
    echo "xvfb-run is not installed: test skipped" >&2
    exit 77
fi
rm -rf "$out"
mkdir -p "$out/data" "$out/shots"
if [ -n "${SEED_DIR:-}" ]; then
    # The files only: the folder state/ of an earlier run (its log and window place) stays.
    for f in "$SEED_DIR"/*; do
        if [ -f "$f" ]; then cp "$f" "$out/data/"; fi
    done
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$game" --script "$script" --data-dir "$out/data" \
    --screenshot-dir "$out/shots" --window-size 540x960 --clock-start 2025-01-01T12:00:00Z "$@"
# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for name in $(sed -n 's/^shot[[:space:]]\{1,\}\([^[:space:]]*\).*/\1/p' "$script"); do
    file="$out/shots/$name.png"
    if [ ! -s "$file" ]; then
        echo "the script's screenshot $file was not written" >&2
        exit 1
    fi
    size=$(png_size "$file")
    if [ "$size" != 540x960 ]; then
        echo "$file is $size, expected the 540x960 canvas of the window" >&2
        exit 1
    fi
done
echo "script ran; screenshots in $out/shots"
