#!/bin/sh
# usage: shows_what_is_due.sh STOREYS-NOTIFY WORKDIR
set -eu
tool=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin" "$work/data"
cat > "$work/bin/notify-send" <<'SH'
#!/bin/sh
for a in "$@"; do printf '[%s]' "$a"; done >> "$(dirname "$0")/../shown"
echo >> "$(dirname "$0")/../shown"
SH
chmod +x "$work/bin/notify-send"
cat > "$work/data/notifications.json" <<'JSON'
{"notifications": [
 {"channel": "game_channel_0", "title": "Collect money!", "text": "It is good time; $(touch pwned) `x`",
  "smallIcon": "small_icon_0", "largeIcon": "large_icon_0", "fireTime": "2025-01-02T00:00:00Z"},
 {"channel": "game_channel_0", "title": "We miss you!", "text": "You've been away for 3 days",
  "smallIcon": "small_icon_retention", "largeIcon": "large_icon_retention", "fireTime": "2025-01-03T00:00:00Z"}
]}
JSON
cd "$work"
PATH="$work/bin:$PATH" "$tool" --data-dir "$work/data" --now 2025-01-02T12:00:00Z
grep -qxF '[--app-name=Storeys][--icon=storeys][--][Collect money!][It is good time; $(touch pwned) `x`]' shown
[ "$(wc -l < shown)" -eq 1 ]
[ ! -e pwned ]
grep -q 'We miss you!' data/notifications.json
! grep -q 'Collect money!' data/notifications.json
# Nothing more is due: nothing shown, the file stays.
PATH="$work/bin:$PATH" "$tool" --data-dir "$work/data" --now 2025-01-02T13:00:00Z
[ "$(wc -l < shown)" -eq 1 ]
# A bad time is refused.
if "$tool" --data-dir "$work/data" --now yesterday 2>/dev/null; then exit 1; fi
echo ok
