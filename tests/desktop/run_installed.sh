#!/bin/sh
# Installs the build into a fresh prefix with `cmake --install` and runs the installed game
# there, headless, on a fresh data directory: it must find its content under the prefix's
# share folder, with no content folder named and nothing of the build tree to lean on.
# Usage: run_installed.sh CMAKE BUILD_DIR OUTPUT_DIR
set -eu
cmake=$1 build=$2 out=$3
rm -rf "$out"
mkdir -p "$out/data"
"$cmake" --install "$build" --prefix "$out/prefix" >"$out/install.log"
for f in bin/storeys bin/storeys-save share/applications/storeys.desktop \
         share/icons/hicolor/scalable/apps/storeys.svg share/man/man6/storeys.6.gz \
         share/storeys/content/catalogue.json; do
    [ -e "$out/prefix/$f" ] || { echo "cmake --install did not put $f under the prefix" >&2; exit 1; }
done
cd "$out"
env -u STOREYS_CONTENT_DIR "$out/prefix/bin/storeys" --headless --seconds 2 --data-dir "$out/data" >"$out/game.log" 2>&1 ||
    { cat "$out/game.log" >&2; echo "the installed game failed" >&2; exit 1; }
grep -q "content: $out/prefix/share/storeys/content" "$out/game.log" ||
    { cat "$out/game.log" >&2; echo "the installed game did not use the installed content" >&2; exit 1; }
[ -s "$out/data/SettingsGame" ] || { echo "the installed game wrote no settings" >&2; exit 1; }
echo "installed under $out/prefix and ran"
