#!/bin/sh
# Makes a save with 1.5e9 cash, more than the first contract's price of 1e9, and 3.2 experience
# (as much cash spent), for scripts that sign a contract: the save tool sets both in a fresh save.
# Usage: seed_rich_save.sh GAME SAVE_TOOL SEED_DIR
set -eu
game=$1 tool=$2 seed=$3
. "$(dirname "$0")/seed_lib.sh"
seed_start
sed -e 's/"cash": {[^}]*}/"cash": 1500000000/' -e 's/"XP": {[^}]*}/"XP": 3.2/' "$seed/player.json" > "$seed/rich.json"
if cmp -s "$seed/player.json" "$seed/rich.json"; then
    echo "the fresh save has no cash field to set" >&2
    exit 1
fi
seed_finish "$seed/rich.json"
