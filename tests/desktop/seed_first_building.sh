#!/bin/sh
# Makes a save whose first building is complete: its ten floors open at level 10, five units
# made on the top one (what the next building's ground floor asks for), and managers on the
# three lowest floors, so that the map shows an income and the building arrows come up.
# Usage: seed_first_building.sh GAME SAVE_TOOL SEED_DIR
set -eu
game=$1 tool=$2 seed=$3
. "$(dirname "$0")/seed_lib.sh"
seed_start
# The dump lists one member per line; floors are counted by their class lines.
awk '
    /"\$class": "Slot"/ { floor++ }
    floor >= 1 && floor <= 10 && /^      "isUnlocked": false,/ { sub(/false/, "true") }
    floor >= 1 && floor <= 10 && /^      "level": 1,/ { sub(/1,/, "10,") }
    /^  "slotsCounter": \[/ { sub(/\[0, 0, 0, 0, 0, 0, 0, 0, 0, 0,/, "[5, 5, 5, 5, 5, 5, 5, 5, 5, 5,") }
    /^  "managerIsBought": \[/ { sub(/\[false, false, false,/, "[true, true, true,") }
    { print }
' "$seed/player.json" > "$seed/complete.json"
if [ "$(grep -c '"isUnlocked": true' "$seed/complete.json")" -ne 10 ]; then
    echo "the fresh save does not have the floors this seed expects" >&2
    exit 1
fi
seed_finish "$seed/complete.json"
