#!/bin/sh
# A game closed at a bad moment and started again, in the window: run_script.sh plays the
# closing script on a prepared save, the save it leaves is checked, the next start plays its
# own script on that save, and the save is checked again.
# Usage: restart_run.sh GAME SAVE_TOOL CASE OUTPUT_DIR
# CASE: early-finish, welcome-open, double-up or contract.
set -eu
game=$1 tool=$2 case=$3 out=$4
here=$(dirname "$0")
scripts="$here/scripts"
fail() { echo "$case: $*" >&2; exit 1; }
# Members of the save's JSON form, one per line.
dump() { "$tool" dump "$1/PlayerManager"; }
top_r() { sed -n "s/^  \"$1\": {\"r\": \([^,]*\),.*/\1/p"; }
top_int() { sed -n "s/^  \"$1\": \([0-9]*\),*\$/\1/p"; }
ticks() { sed -n 's/^  "dateLastPlayed": {"ticks": \([0-9]*\),.*/\1/p'; }
# The owed offline earnings: a float's bits kept in an unsigned member.
owed() {
    top_int lastTimerStartUpdateForDailyReward | awk '{
        b = $1; if (b == 0) { print 0; exit }
        e = int(b / 8388608) % 256; m = b % 8388608
        print (1 + m / 8388608) * 2 ^ (e - 127) }'
}
# Member NAME of the Nth object of class CLASS.
nth() {
    awk -v class="$1" -v n="$2" -v name="$3" '
        index($0, "\"$class\": \"" class "\"") { seen++ }
        seen == n && index($0, "\"" name "\":") { sub(/^ *"[^"]*": /, ""); sub(/,$/, ""); print; exit }'
}

if ! command -v xvfb-run >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && fail "xvfb-run is missing: install the xvfb package (CI must run this test)"
    echo "xvfb-run is not installed: test skipped" >&2
    exit 77
fi
case "$case" in
early-finish)
    seed=seed_renovation.sh close=closed_after_early_finish again=opened_after_early_finish
    again_clock=2025-01-01T12:01:00Z ;;
welcome-open)
    seed=seed_managed_floor.sh close=closed_with_welcome_open again=collected_after_restart
    again_clock=2025-01-01T14:00:00Z ;;
double-up)
    seed=seed_managed_floor.sh close=closed_during_double_up again=collected_after_restart
    again_clock=2025-01-01T14:00:00Z ;;
contract)
    seed=seed_rich_save.sh close=closed_during_contract again=rewarded_after_restart
    again_clock=2025-01-01T12:00:00Z ;;
*) fail "unknown case" ;;
esac
rm -rf "$out"
mkdir -p "$out"
sh "$here/$seed" "$game" "$tool" "$out/seed"
SEED_DIR="$out/seed" sh "$here/run_script.sh" "$game" "$scripts/$close.script" "$out/close" --scene Main
dump "$out/close/data" > "$out/closed.json"

# What the closed game left: the value paid or earned is in the save.
case "$case" in
early-finish)
    start=$(nth BuyButtonParamsToUnlock 4 unlockSlotStartDateTime < "$out/closed.json")
    [ "$(nth BuyButtonParamsToUnlock 4 unlockingIsActive < "$out/closed.json")" = true ] ||
        fail "the factory's renovation is not kept"
    # Finished early: its start lies its two minutes back from the moment of the finish.
    [ "$start" -lt 638713296000000000 ] || fail "the early finish is not in the save (start $start)"
    ;;
welcome-open | double-up)
    owed_before=$(owed < "$out/closed.json")
    cash_before=$(top_r cash < "$out/closed.json")
    awk -v o="$owed_before" 'BEGIN { exit !(o > 0) }' || fail "the save owes no offline earnings"
    ;;
contract)
    [ "$(top_int level < "$out/closed.json")" = 2 ] || fail "the contract was not signed before the close"
    [ "$(ticks < "$out/closed.json")" = 0 ] || fail "the save does not keep the reward owed"
    gold_before=$(top_r gold < "$out/closed.json")
    ;;
esac

SEED_DIR="$out/close/data" sh "$here/run_script.sh" "$game" "$scripts/$again.script" "$out/again" --scene Main \
    --clock-start "$again_clock"
dump "$out/again/data" > "$out/again.json"

# The next start paid it, once.
case "$case" in
early-finish)
    [ "$(nth Slot 4 isUnlocked < "$out/again.json")" = true ] || fail "the factory did not open at the next start"
    [ "$(nth BuyButtonParamsToUnlock 4 unlockingIsActive < "$out/again.json")" = false ] ||
        fail "the factory's renovation still runs"
    ;;
welcome-open | double-up)
    [ "$(owed < "$out/again.json")" = 0 ] || fail "the offline earnings are still owed after the collect"
    cash_after=$(top_r cash < "$out/again.json")
    # The bar earns a little by itself meanwhile; the amount owed is paid once.
    awk -v a="$cash_after" -v b="$cash_before" -v o="$owed_before" 'BEGIN { exit !(a - b >= o && a - b < 1.5 * o) }' ||
        fail "cash $cash_before became $cash_after; $owed_before was owed"
    ;;
contract)
    [ "$(ticks < "$out/again.json")" != 0 ] || fail "the reward is still owed after it was taken"
    gold_after=$(top_r gold < "$out/again.json")
    awk -v a="$gold_after" -v b="$gold_before" 'BEGIN { exit !(a == b + 1) }' ||
        fail "gold $gold_before became $gold_after, not one more"
    ;;
esac
echo "$case: closed and started again; screenshots in $out/close/shots and $out/again/shots"
