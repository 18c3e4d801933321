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

# A NUL inside a title does not cut it short.
cat > "$work/data/notifications.json" <<'JSON'
{"notifications": [{"title": "Half\u0000way", "text": "a\u0000b", "fireTime": "2025-01-02T00:00:00Z"}]}
JSON
PATH="$work/bin:$PATH" "$tool" --data-dir "$work/data" --now 2025-01-02T12:00:00Z >/dev/null
tail -n 1 shown | grep -q 'Half.*way\]\[a.*b\]$'

# When the desktop refuses one, its title reaches the terminal escaped, never as raw bytes.
mkdir -p "$work/failing"
printf '#!/bin/sh\nexit 1\n' > "$work/failing/notify-send"
chmod +x "$work/failing/notify-send"
cat > "$work/data/notifications.json" <<'JSON'
{"notifications": [{"title": "Boom\u001b[2J\u0007", "text": "t", "fireTime": "2025-01-02T00:00:00Z"}]}
JSON
if PATH="$work/failing:$PATH" "$tool" --data-dir "$work/data" --now 2025-01-02T12:00:00Z 2> err; then exit 1; fi
grep -q 'notify-send failed for "Boom' err
if grep -q "$(printf '\033')" err || grep -q "$(printf '\007')" err; then exit 1; fi

# A schedule that cannot be read is an error with its reason, not "nothing due".
for damage in empty truncated array big; do
    case $damage in
        empty) : > "$work/data/notifications.json" ;;
        truncated) printf '{"notifications": [{"title": "x"' > "$work/data/notifications.json" ;;
        array) printf '[1, 2]' > "$work/data/notifications.json" ;;
        big) head -c 2097152 /dev/zero | tr '\0' ' ' > "$work/data/notifications.json" ;;
    esac
    if PATH="$work/bin:$PATH" "$tool" --data-dir "$work/data" --now 2025-01-02T12:00:00Z 2> err; then
        echo "$damage: exit status 0" >&2
        exit 1
    fi
    grep -q 'notifications.json' err
done
echo ok
