#!/bin/sh
# A start refused for the designers' files (a tutorial or catalogue that fails its checks, a
# missing content folder) leaves every file in the data directory as it was: no save on quit
# whose last-played time would eat the player's time away, no reminders, no analytics line.
# Usage: refused_start.sh GAME SAVE_TOOL CONTENT_DIR
set -eu
game=$1 tool=$2 content=$3
. "$(dirname "$0")/lib.sh"
data="$work/data"
rich_save "$data"
before=$(listing "$data")

for broken in tutorial.json catalogue.json; do
    rm -rf "$work/content" && cp -r "$content" "$work/content"
    printf '{"steps": [' > "$work/content/$broken"
    status=0
    "$game" --headless --seconds 2 --scene Main --data-dir "$data" --content-dir "$work/content" \
        2> "$work/err" >/dev/null || status=$?
    [ "$status" -eq 3 ] || fail "$broken: exit status $status, not 3"
    grep -q "the game cannot start" "$work/err" || fail "$broken: nothing said on stderr"
    [ "$(listing "$data")" = "$before" ] || fail "$broken: the data directory changed"
done
status=0
"$game" --headless --seconds 2 --data-dir "$data" --content-dir "$work/nowhere" 2>/dev/null >/dev/null || status=$?
[ "$status" -eq 3 ] || fail "no content: exit status $status, not 3"
[ "$(listing "$data")" = "$before" ] || fail "no content: the data directory changed"
echo ok
