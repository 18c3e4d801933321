#!/bin/sh
# Makes a save with 1.5e9 cash, more than the first contract's price of 1e9, and 3.2 experience
# (as much cash spent), for scripts that sign a contract: a short headless run writes a fresh save at the scripts' clock start, and
# the save tool sets its cash.
# Usage: seed_rich_save.sh GAME SAVE_TOOL SEED_DIR
set -eu
game=$1 tool=$2 seed=$3
rm -rf "$seed"
mkdir -p "$seed"
"$game" --headless --seconds 1 --scene Main --data-dir "$seed" --clock-start 2025-01-01T12:00:00Z >/dev/null 2>&1
"$tool" dump "$seed/PlayerManager" > "$seed/player.json"
sed -e 's/"cash": {[^}]*}/"cash": 1500000000/' -e 's/"XP": {[^}]*}/"XP": 3.2/' "$seed/player.json" > "$seed/rich.json"
if cmp -s "$seed/player.json" "$seed/rich.json"; then
    echo "the fresh save has no cash field to set" >&2
    exit 1
fi
"$tool" from-json "$seed/rich.json" "$seed/PlayerManager"
rm -f "$seed/player.json" "$seed/rich.json" "$seed"/*.backup "$seed/analytics.jsonl"
