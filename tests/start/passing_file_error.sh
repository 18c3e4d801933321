#!/bin/sh
# A save that cannot be opened for a moment (a full file table, a disk error, a sandbox) is not
# a damaged save: the game tries again, and if the error stays it refuses to start and leaves
# every file as it was; nothing is set aside and no fresh game is saved over the progress.
# Usage: passing_file_error.sh GAME SAVE_TOOL
set -eu
game=$1 tool=$2
. "$(dirname "$0")/lib.sh"
under_strace
data="$work/data"
rich_save "$data"
cp "$data/PlayerManager" "$data/PlayerManager.backup"
before=$(listing "$data")

# Errors that outlast the retries: a refused start, on stderr, with nothing touched.
for err in EMFILE EIO EACCES ENFILE; do
    status=0
    strace -f -o /dev/null -P "$data/PlayerManager" -P "$data/PlayerManager.backup" -e trace=openat \
        -e inject=openat:error=$err:when=1+ \
        "$game" --headless --seconds 2 --scene Main --data-dir "$data" 2> "$work/err" >/dev/null || status=$?
    [ "$status" -eq 3 ] || fail "$err: exit status $status, not 3"
    grep -q "storeys: the game cannot start: cannot read PlayerManager" "$work/err" || fail "$err: nothing said on stderr"
    [ "$(listing "$data")" = "$before" ] || fail "$err: the data directory changed"
done

# The settings file goes the same way.
status=0
strace -f -o /dev/null -P "$data/SettingsGame" -P "$data/SettingsGame.backup" -e trace=openat \
    -e inject=openat:error=EIO:when=1+ \
    "$game" --headless --seconds 2 --scene Main --data-dir "$data" 2> "$work/err" >/dev/null || status=$?
[ "$status" -eq 3 ] || fail "settings: exit status $status, not 3"
grep -q "storeys: the game cannot start: cannot read SettingsGame" "$work/err" || fail "settings: nothing said on stderr"
[ "$(listing "$data")" = "$before" ] || fail "settings: the data directory changed"

# An error that passes within the retries: the game plays on the save it read.
strace -f -o /dev/null -P "$data/PlayerManager" -P "$data/PlayerManager.backup" -e trace=openat \
    -e inject=openat:error=EMFILE:when=1..3 \
    "$game" --headless --seconds 2 --scene Main --data-dir "$data" >/dev/null 2>&1 || fail "exit status $?"
[ "$(cash_of "$data")" = '"cash": {"r": 2500000' ] || fail "the progress is gone: $(cash_of "$data")"
if ls "$data" | grep -q unreadable; then fail "a readable save was set aside"; fi
echo ok
