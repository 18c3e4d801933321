#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage and debhelper, see debian/) from
# a copy of this tree in build/package/, so the build's by-products stay there too. The
# package lands in build/package/.
# Usage: tools/build-package.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
fail() { echo "build-package: $*" >&2; exit 1; }

version=$(sed -n 's/^project(Storeys VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packaged=$(dpkg-parsechangelog -S Version)
[ "$version" = "$packaged" ] ||
  fail "CMakeLists.txt says version $version but debian/changelog $packaged: add a changelog entry (dch -v $version)"

out=build/package
src=$out/storeys-$version
rm -rf "$out"
mkdir -p "$src"
tar --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - . | tar -xf - -C "$src"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -b -us -uc)
ls "$out"/storeys_*.deb
