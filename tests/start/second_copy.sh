#!/bin/sh
# One copy of the game per data directory: a second one says so and leaves, the save tool
# refuses to write there while the game runs, and a killed game leaves no lock behind.
# Usage: second_copy.sh GAME SAVE_TOOL
set -eu
game=$1 tool=$2
. "$(dirname "$0")/lib.sh"
data="$work/data"
rich_save "$data"

"$game" --headless --verbose --scene Main --data-dir "$data" >/dev/null 2> "$work/first.err" &
first=$!
# Wait until the first copy plays.
i=0
until grep -q "Main scene ready" "$work/first.err"; do
    i=$((i + 1))
    [ $i -lt 400 ] || { kill -9 $first; fail "the first copy did not start"; }
    sleep 0.05
done
before=$(listing "$data")

status=0
"$game" --headless --seconds 2 --scene Main --data-dir "$data" 2> "$work/err" >/dev/null || status=$?
[ "$status" -eq 5 ] || { kill -9 $first; fail "second copy: exit status $status, not 5"; }
grep -q "already running with the data directory $data" "$work/err" || { kill -9 $first; fail "second copy: $(cat "$work/err")"; }

"$tool" dump "$data/PlayerManager" > "$work/p.json"
status=0
"$tool" from-json "$work/p.json" "$data/PlayerManager" 2> "$work/err" >/dev/null || status=$?
[ "$status" -eq 3 ] || { kill -9 $first; fail "save tool: exit status $status, not 3"; }
grep -q "the game is running" "$work/err" || { kill -9 $first; fail "save tool: $(cat "$work/err")"; }

# Neither the second copy nor the tool touched the first one's saves (it saves every 15 s of
# play, so compare only the saves' contents right away).
[ "$(listing "$data" | grep ' PlayerManager$' || true)" = "$(echo "$before" | grep ' PlayerManager$' || true)" ] ||
    { kill -9 $first; fail "the save changed under the first copy"; }

kill -9 $first
wait $first 2>/dev/null || true
"$game" --headless --seconds 1 --scene Main --data-dir "$data" >/dev/null 2>&1 || fail "after a kill: exit status $?"
"$tool" from-json "$work/p.json" "$data/PlayerManager" >/dev/null || fail "save tool after the game: exit status $?"
echo ok
