# Shared by the seed_*.sh scripts, which prepare a save for a scripted run.
# Usage in a seed script: game=$1 tool=$2 seed=$3, then
#   seed_start                 a short headless run writes a fresh save into $seed at the
#                              scripts' clock start; its dump is $seed/player.json
#   seed_finish FILE           FILE (an edited dump) becomes the save; the rest is tidied away
seed_start() {
    rm -rf "$seed"
    mkdir -p "$seed"
    "$game" --headless --seconds 1 --scene Main --data-dir "$seed" --clock-start 2025-01-01T12:00:00Z >/dev/null 2>&1
    "$tool" dump "$seed/PlayerManager" > "$seed/player.json"
}

seed_finish() {
    "$tool" from-json "$1" "$seed/PlayerManager"
    rm -f "$seed/player.json" "$1" "$seed"/*.backup "$seed/analytics.jsonl"
}
