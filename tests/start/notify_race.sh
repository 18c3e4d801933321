#!/bin/sh
# storeys-notify shows what is due with a slow notifier; a game started meanwhile writes its
# new reminders. When the tool is done, the game's reminders are all still in the schedule.
# Usage: notify_race.sh GAME SAVE_TOOL STOREYS-NOTIFY
set -eu
game=$1 tool=$2 notify=$3
. "$(dirname "$0")/lib.sh"
data="$work/data"
mkdir -p "$work/bin" "$data"
# The stand-in notifier: says it has started, then waits until the test lets it finish.
cat > "$work/bin/notify-send" <<SH
#!/bin/sh
touch "$work/started"
i=0
while [ ! -e "$work/go" ] && [ \$i -lt 600 ]; do sleep 0.05; i=\$((i + 1)); done
SH
chmod +x "$work/bin/notify-send"
cat > "$data/notifications.json" <<'JSON'
{"notifications": [
 {"channel": "game_channel_0", "title": "Old one", "text": "due", "smallIcon": "s", "largeIcon": "l",
  "fireTime": "2025-01-02T00:00:00Z"}
]}
JSON
PATH="$work/bin:$PATH" "$notify" --data-dir "$data" --now 2025-01-02T12:00:00Z > "$work/notify.out" 2>&1 &
tool_pid=$!
i=0
until [ -e "$work/started" ]; do
    i=$((i + 1))
    [ $i -lt 200 ] || { kill $tool_pid; fail "the notifier never started"; }
    sleep 0.05
done
"$game" --headless --seconds 1 --scene Main --data-dir "$data" >/dev/null 2>&1 || fail "game: exit status $?"
cp "$data/notifications.json" "$work/games"
[ "$(grep -c '"title"' "$work/games")" -eq 5 ] || fail "the game wrote $(grep -c '"title"' "$work/games") reminders"
touch "$work/go"
wait $tool_pid || fail "storeys-notify: exit status $? ($(cat "$work/notify.out"))"
cmp -s "$work/games" "$data/notifications.json" || fail "the game's reminders were lost: $(cat "$data/notifications.json")"
echo ok
