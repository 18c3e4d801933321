#!/bin/sh
# Installs the build into a fresh prefix with `cmake --install` and runs the installed game
# there, headless, on a fresh data directory: it must find its content under the prefix's
# share folder, with no content folder named and nothing of the build tree to lean on. Then
# the installed programs behave as Linux programs do: quiet unless something is wrong, the
# log kept in a file, --help and --version answered, and no window without a display.
# Usage: run_installed.sh CMAKE BUILD_DIR OUTPUT_DIR
set -eu
cmake=$1 build=$2 out=$3
fail() { echo "$*" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out/data"
"$cmake" --install "$build" --prefix "$out/prefix" >"$out/install.log"
for f in bin/storeys bin/storeys-save bin/storeys-notify share/applications/storeys.desktop \
         share/icons/hicolor/scalable/apps/storeys.svg share/icons/hicolor/48x48/apps/storeys.png \
         share/icons/hicolor/256x256/apps/storeys.png share/metainfo/storeys.metainfo.xml \
         share/man/man6/storeys.6.gz share/man/man6/storeys-save.6.gz share/man/man6/storeys-notify.6.gz \
         lib/systemd/user/storeys-notify.service lib/systemd/user/storeys-notify.timer \
         share/storeys/content/catalogue.json; do
    [ -e "$out/prefix/$f" ] || fail "cmake --install did not put $f under the prefix"
done
cd "$out"
game=$out/prefix/bin/storeys
env -u STOREYS_CONTENT_DIR "$game" --verbose --headless --seconds 2 --data-dir "$out/data" >"$out/game.log" 2>&1 ||
    { cat "$out/game.log" >&2; fail "the installed game failed"; }
grep -q "content: $out/prefix/share/storeys/content" "$out/game.log" ||
    { cat "$out/game.log" >&2; fail "the installed game did not use the installed content"; }
[ -s "$out/data/SettingsGame" ] || fail "the installed game wrote no settings"

# A normal start says nothing; what it did is in the log file of its state directory.
env -u STOREYS_CONTENT_DIR -u STOREYS_LOG "$game" --headless --seconds 2 --data-dir "$out/data" \
    >"$out/quiet.out" 2>"$out/quiet.err" || { cat "$out/quiet.err" >&2; fail "the quiet run failed"; }
[ ! -s "$out/quiet.err" ] || { cat "$out/quiet.err" >&2; fail "a normal start printed on stderr"; }
grep -q "content: $out/prefix/share/storeys/content" "$out/data/state/storeys.log" ||
    fail "the log file holds no line of the run"
grep -q "content: " "$out/data/state/storeys.log.1" || fail "the log of the run before was not kept beside it"

for program in storeys storeys-save storeys-notify; do
    "$out/prefix/bin/$program" --help >"$out/help" 2>&1 || fail "$program --help ended with status $?"
    grep -q "usage: $program" "$out/help" || fail "$program --help printed no usage"
    "$out/prefix/bin/$program" --version >"$out/version" 2>&1 || fail "$program --version ended with status $?"
    grep -qx "$program [0-9][0-9.]*" "$out/version" || fail "$program --version printed '$(cat "$out/version")'"
done

# No display: a clear word and a status of its own, not a window nobody sees.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --data-dir "$out/data" >"$out/nodisplay.out" \
    2>"$out/nodisplay.err" || status=$?
[ "$status" -eq 4 ] || fail "without a display the game ended with status $status, not 4"
grep -q "no display" "$out/nodisplay.err" || fail "without a display the game did not say so"
echo "installed under $out/prefix and ran"
