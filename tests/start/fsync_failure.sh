#!/bin/sh
# A write whose flush to disk fails (injected with strace) must fail, keep the old file as it
# was and leave no temporary behind: a rename after a failed flush could leave an empty save
# after a power cut.
# Usage: fsync_failure.sh GAME SAVE_TOOL
set -eu
game=$1 tool=$2
. "$(dirname "$0")/lib.sh"
under_strace
data="$work/data"
rich_save "$data"
cp "$data/PlayerManager" "$work/old"
"$tool" dump "$data/PlayerManager" | sed -e 's/"cash": {[^}]*}/"cash": 7/' > "$work/new.json"
status=0
strace -f -o /dev/null -e trace=fsync,fdatasync -e inject=fsync:error=EIO:when=1 \
    "$tool" from-json "$work/new.json" "$data/PlayerManager" 2> "$work/err" >/dev/null || status=$?
[ "$status" -ne 0 ] || fail "the write was reported as done"
grep -q "cannot flush" "$work/err" || fail "no reason given: $(cat "$work/err")"
cmp -s "$work/old" "$data/PlayerManager" || fail "the old save changed"
if ls -A "$data" | grep -q '\.tmp-'; then fail "a temporary was left: $(ls -A "$data")"; fi
# Without the fault the same write goes through.
"$tool" from-json "$work/new.json" "$data/PlayerManager" >/dev/null || fail "exit status $?"
[ "$(cash_of "$data")" = '"cash": {"r": 7' ] || fail "the new save was not written"
echo ok
