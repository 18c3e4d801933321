#!/usr/bin/env bash
# Writes the golden save files of this folder with the platform's binary object serializer
# (Mono's BinaryFormatter), from the peer program in tests/interop/SavePeer.cs.
# Usage: tests/persistence/data/make_golden.sh [OUTPUT_DIR]   (default: this folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The assembly's name and version make the library name in every file:
# "Storeys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null".
mcs -nologo -nowarn:649,67 -out:"$work/Storeys.exe" "$here/../../interop/SavePeer.cs"
peer() { mono "$work/Storeys.exe" "$@"; }
mkdir -p "$out"
peer write-player "$out/mono_player_3.nrbf" 3
peer write-player "$out/mono_player_100.nrbf" 100
peer write-player "$out/mono_player_1_fresh.nrbf" 1 fresh
peer write-player "$out/mono_player_9_nulls.nrbf" 9 nulls
peer write-player "$out/mono_player_4_shared.nrbf" 4 shared
peer write-player "$out/mono_player_9_untyped.nrbf" 9 plain untyped
# A 3-floor record written over a 100-floor file without truncating: the old tail stays.
peer write-player "$out/mono_player_3_over_100.nrbf" 100
peer write-player "$out/mono_player_3_over_100.nrbf" 3 plain over
peer write-settings "$out/mono_settings_defaults.nrbf" defaults
peer write-settings "$out/mono_settings_changed.nrbf" changed
peer write-settings "$out/mono_settings_changed_untyped.nrbf" changed untyped
