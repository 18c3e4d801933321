#!/usr/bin/env bash
# Unpacks the Debian package into a temporary root and runs the unpacked game there, headless,
# for two seconds against a fresh data directory: the package alone must hold what the game
# needs (the content found beside its bin/ folder, not in this source tree).
# Usage: tools/check-package.sh [PACKAGE.deb]   (default: the one in build/package/)
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls -t build/package/storeys_*.deb 2>/dev/null | head -n 1 || true)
fi
[ -n "$deb" ] && [ -f "$deb" ] || { echo "check-package: no package; run make package first" >&2; exit 1; }
deb=$(realpath "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg-deb -f "$deb" Package Version Depends
dpkg -x "$deb" "$work/root"
for f in usr/bin/storeys usr/bin/storeys-save usr/share/applications/storeys.desktop \
         usr/share/icons/hicolor/scalable/apps/storeys.svg usr/share/man/man6/storeys.6.gz \
         usr/share/storeys/content/catalogue.json usr/share/storeys/content/lang/en.json; do
  [ -e "$work/root/$f" ] || fail "$f is not in $deb"
done
grep -qx 'Categories=Game;.*' "$work/root/usr/share/applications/storeys.desktop" || fail "the desktop entry is not in the Game category"

game=$work/root/usr/bin/storeys
"$game" --version
mkdir "$work/data"
# Run from the temporary root, with no content folder named, so nothing of this tree helps.
status=0
(cd "$work" && env -u STOREYS_CONTENT_DIR "$game" --headless --seconds 2 --data-dir "$work/data") \
  >"$work/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/log" >&2; fail "the unpacked game ended with status $status"; }
grep -q "content: $work/root/usr/share/storeys/content" "$work/log" || { cat "$work/log" >&2; fail "the unpacked game did not use its own content"; }
for save in PlayerManager SettingsGame; do
  [ -s "$work/data/$save" ] || { cat "$work/log" >&2; fail "the unpacked game wrote no $save"; }
done
echo "check-package: $(basename "$deb") unpacks and its game runs"
