# Shared by the scripts of this folder: a scratch folder that goes at the end, a save with
# progress in it, and a listing of a data directory that changes when any file in it does.
# Usage: game=... tool=...; . lib.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A data directory $1 holding a save with 2.5 M cash, last played at 2025-01-01T12:00:00Z.
rich_save() {
    mkdir -p "$1"
    "$game" --headless --seconds 1 --scene Main --data-dir "$1" --clock-start 2025-01-01T12:00:00Z >/dev/null 2>&1
    "$tool" dump "$1/PlayerManager" | sed -e 's/"cash": {[^}]*}/"cash": 2500000/' > "$work/rich.json"
    "$tool" from-json "$work/rich.json" "$1/PlayerManager" >/dev/null
    rm -f "$work/rich.json" "$1/PlayerManager.backup"
}

# Names, sizes, times of change and contents of every file in $1. The folder state/ holds
# what --data-dir puts there in place of the state directory (the log, the window's place):
# the log says why a start was refused, so it is written then too.
listing() {
    (cd "$1" && find . -path ./state -prune -o -type f -exec stat -c '%n %s %Y.%y' {} + | sort &&
        find . -path ./state -prune -o -type f -exec md5sum {} + | sort)
}

# For scripts that run the game under strace: the leak checker of a sanitizer build cannot
# run under ptrace.
under_strace() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export ASAN_OPTIONS
}

cash_of() { "$tool" dump "$1/PlayerManager" | grep -o '"cash": {"r": [^,]*'; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
