#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: tools/install-deps.sh [play|test|package]
#   play     what the game needs to build and run
#   test     adds what only the tests use
#   package  adds what the Debian package is built and checked with (make package, CI)
set -euo pipefail
want=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
      libsdl2-mixer-dev libfontconfig-dev fonts-dejavu-core libcurl4-openssl-dev libnotify-bin
      libssl-dev libhiredis-dev libcpp-httplib-dev)
case "${1:-play}" in
  play) ;;
  test) want+=(mono-mcs mono-runtime xvfb xauth clang libclang-rt-14-dev redis-server strace
              emscripten node-acorn googletest) ;;
  package) want+=(debhelper dpkg-dev fakeroot lintian appstream desktop-file-utils systemd) ;;
  *) echo "usage: tools/install-deps.sh [play|test|package]" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and this user cannot install them (no sudo). As root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  echo "then run this command again." >&2
  exit 1
fi
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
