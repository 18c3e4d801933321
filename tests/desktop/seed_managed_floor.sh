#!/bin/sh
# Makes a save whose ground floor has its manager, for scripts that leave the game and come
# back to offline earnings: a short headless run writes a fresh save at the scripts' clock
# start, and the save tool hires the ground floor's manager in it.
# Usage: seed_managed_floor.sh GAME SAVE_TOOL SEED_DIR
set -eu
game=$1 tool=$2 seed=$3
. "$(dirname "$0")/seed_lib.sh"
seed_start
sed 's/"managerIsBought": \[false/"managerIsBought": [true/' "$seed/player.json" > "$seed/managed.json"
if cmp -s "$seed/player.json" "$seed/managed.json"; then
    echo "the fresh save has no manager list to hire the ground floor's manager in" >&2
    exit 1
fi
seed_finish "$seed/managed.json"
