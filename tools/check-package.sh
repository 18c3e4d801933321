#!/usr/bin/env bash
# Checks the Debian package as Debian and a player would: lintian (pedantic, no error and no
# warning), the AppStream metadata, the menu entry and the systemd user units; then unpacks
# it into a temporary root and runs the unpacked game there, headless, for two seconds
# against a fresh data directory: the package alone must hold what the game needs (the
# content found beside its program folder, not in this source tree).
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

dpkg-deb -f "$deb" Package Version Depends Recommends
# lintian prints every tag it finds; errors (E:) and warnings (W:) fail the check, the
# pedantic (P:) and informational (I:) ones are shown.
lintian --pedantic --display-info --tag-display-limit 0 "$deb" | tee "$work/lintian" || true
if grep -E '^(E|W): ' "$work/lintian" >/dev/null; then fail "lintian found errors or warnings"; fi

dpkg -x "$deb" "$work/root"
for f in usr/games/storeys usr/games/storeys-save usr/games/storeys-notify usr/share/applications/storeys.desktop \
         usr/share/icons/hicolor/scalable/apps/storeys.svg usr/share/icons/hicolor/48x48/apps/storeys.png \
         usr/share/icons/hicolor/64x64/apps/storeys.png usr/share/icons/hicolor/128x128/apps/storeys.png \
         usr/share/icons/hicolor/256x256/apps/storeys.png usr/share/metainfo/storeys.metainfo.xml \
         usr/share/man/man6/storeys.6.gz usr/share/man/man6/storeys-save.6.gz usr/share/man/man6/storeys-notify.6.gz \
         usr/lib/systemd/user/storeys-notify.service usr/lib/systemd/user/storeys-notify.timer \
         usr/share/doc/storeys/copyright usr/share/doc/storeys/changelog.gz \
         usr/share/storeys/content/catalogue.json usr/share/storeys/content/lang/en.json; do
  [ -e "$work/root/$f" ] || fail "$f is not in $deb"
done
grep -qx 'Categories=Game;.*' "$work/root/usr/share/applications/storeys.desktop" || fail "the desktop entry is not in the Game category"
desktop-file-validate "$work/root/usr/share/applications/storeys.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/storeys.metainfo.xml" ||
  fail "the AppStream metadata does not validate"
for size in 48 64 128 256; do
  png=$work/root/usr/share/icons/hicolor/${size}x${size}/apps/storeys.png
  [ "$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3*256+$4, $7*256+$8 }')" = "${size}x${size}" ] ||
    fail "the ${size} px icon is not ${size} px square"
done
# The units name the program where the package puts it; they are verified with that path
# pointing into the unpacked root (the package is not installed here).
grep -qx 'ExecStart=/usr/games/storeys-notify' "$work/root/usr/lib/systemd/user/storeys-notify.service" ||
  fail "the service does not start /usr/games/storeys-notify"
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir -p "$work/units" "$work/run" && chmod 700 "$work/run"
  for unit in storeys-notify.service storeys-notify.timer; do
    sed "s|^ExecStart=/|ExecStart=$work/root/|" "$work/root/usr/lib/systemd/user/$unit" >"$work/units/$unit"
  done
  XDG_RUNTIME_DIR=$work/run systemd-analyze verify --man=no --user \
    "$work/units/storeys-notify.service" "$work/units/storeys-notify.timer" || fail "the systemd user units do not verify"
fi

game=$work/root/usr/games/storeys
"$game" --version
mkdir "$work/data"
# Run from the temporary root, with no content folder named, so nothing of this tree helps.
status=0
(cd "$work" && env -u STOREYS_CONTENT_DIR "$game" --verbose --headless --seconds 2 --data-dir "$work/data") \
  >"$work/log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/log" >&2; fail "the unpacked game ended with status $status"; }
grep -q "content: $work/root/usr/share/storeys/content" "$work/log" || { cat "$work/log" >&2; fail "the unpacked game did not use its own content"; }
for save in PlayerManager SettingsGame; do
  [ -s "$work/data/$save" ] || { cat "$work/log" >&2; fail "the unpacked game wrote no $save"; }
done
echo "check-package: $(basename "$deb") passes lintian, unpacks and its game runs"
