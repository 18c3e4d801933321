#!/usr/bin/env bash
# Our save files against the platform's binary object serializer (Mono's BinaryFormatter),
# in both directions, for one case:
#   run_peer_check.sh PEER_EXE PEER_CHECK GOLDEN_DIR player FLOORS VARIANT
#   run_peer_check.sh PEER_EXE PEER_CHECK GOLDEN_DIR settings VARIANT
#   run_peer_check.sh PEER_EXE PEER_CHECK GOLDEN_DIR foreign FLOORS VARIANT STYLE
#   run_peer_check.sh PEER_EXE PEER_CHECK GOLDEN_DIR shapes
# player / settings: the same record written by both must be the same bytes; our reader must
# read the platform's file as the platform reads it; the platform must read our file as we
# wrote it; and the committed golden file (when there is one) must still be what the
# platform writes. foreign: a file the game never writes itself (nulls, shared objects,
# records without member types) must come back byte for byte through our reader and writer;
# shapes: the same for graphs of other classes (strings, object arrays, long null runs,
# objects referenced again near and far).
set -euo pipefail
peer_exe="$1" check="$2" golden="$3" kind="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
peer() { mono "$peer_exe" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
same_text() {  # file-a file-b what
    diff -u "$1" "$2" > "$work/diff" || { head -40 "$work/diff" >&2; fail "$3"; }
}
round_trip() {  # platform-file what
    "$check" rewrite "$1" "$1.ours"
    cmp "$1" "$1.ours" || fail "rewriting the platform's $2 changed its bytes"
    peer dump "$1" > "$1.txt"
    peer dump "$1.ours" > "$1.ours.txt"
    same_text "$1.txt" "$1.ours.txt" "the platform reads our rewrite of $2 differently"
    echo "ok: $2, $(stat -c %s "$1") bytes, rewritten byte for byte"
}

case "$kind" in
player)
    floors="$1" variant="$2"
    peer write-player "$work/platform" "$floors" "$variant"
    "$check" write-player "$work/ours" "$floors" "$variant"
    golden_name="mono_player_${floors}.nrbf"
    [ "$variant" = plain ] || golden_name="mono_player_${floors}_${variant}.nrbf"
    ;;
settings)
    variant="$1"
    peer write-settings "$work/platform" "$variant"
    "$check" write-settings "$work/ours" "$variant"
    golden_name="mono_settings_${variant}.nrbf"
    ;;
foreign)
    floors="$1" variant="$2" style="$3"
    peer write-player "$work/platform" "$floors" "$variant" "$style"
    round_trip "$work/platform" "$variant/$style file"
    exit 0
    ;;
shapes)
    peer write-shapes "$work"
    for file in "$work"/shape_*.nrbf; do round_trip "$file" "$(basename "$file")"; done
    exit 0
    ;;
*) fail "unknown kind $kind" ;;
esac

cmp "$work/platform" "$work/ours" || fail "our writer's bytes differ from the platform's"
peer dump "$work/platform" > "$work/platform-by-platform.txt"
"$check" dump "$work/platform" > "$work/platform-by-us.txt"
same_text "$work/platform-by-platform.txt" "$work/platform-by-us.txt" "our reader reads the platform's file differently"
peer dump "$work/ours" > "$work/ours-by-platform.txt"
"$check" dump "$work/ours" > "$work/ours-by-us.txt"
same_text "$work/ours-by-us.txt" "$work/ours-by-platform.txt" "the platform reads our file differently from what we wrote"
if [ -f "$golden/$golden_name" ]; then
    cmp "$golden/$golden_name" "$work/platform" || fail "the golden $golden_name is no longer what the platform writes"
fi
echo "ok: $kind $* — $(stat -c %s "$work/ours") bytes, identical to the platform's, read alike both ways"
