#!/bin/sh
# Makes a save whose fourth floor (the factory, two minutes of renovation) was bought at the
# scripts' clock start and is being renovated, for scripts that finish it early.
# Usage: seed_renovation.sh GAME SAVE_TOOL SEED_DIR
set -eu
game=$1 tool=$2 seed=$3
. "$(dirname "$0")/seed_lib.sh"
seed_start
# 2025-01-01T12:00:00 in ticks; the renovations are counted by their class lines.
awk '
    /"\$class": "BuyButtonParamsToUnlock"/ { renovation++ }
    renovation == 4 && /"unlockSlotStartDateTime": 0,/ { sub(/0,/, "638713296000000000,") }
    renovation == 4 && /"unlockingIsActive": false/ { sub(/false/, "true") }
    { print }
' "$seed/player.json" > "$seed/renovating.json"
if [ "$(grep -c '"unlockingIsActive": true' "$seed/renovating.json")" -ne 1 ]; then
    echo "the fresh save does not have the renovations this seed expects" >&2
    exit 1
fi
seed_finish "$seed/renovating.json"
