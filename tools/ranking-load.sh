#!/usr/bin/env bash
# The ranking service's load figures on this machine, over loopback only: a Redis of its own
# (temporary folder, free port, password, append-only file with fsync on every write), the
# service in front of it, C clients for S seconds (default 200 for 60), then redis-benchmark
# on ZADD and ZREVRANK with the same number of clients as the floor. Everything it starts is
# stopped when it ends, also when interrupted.
# Usage: tools/ranking-load.sh [BUILD_DIR] [CLIENTS] [SECONDS]
set -euo pipefail
build=${1:-build/release}
clients=${2:-200}
seconds=${3:-60}
fsync=${FSYNC:-always}  # the append-only file's fsync: always, or everysec
service="$build/apps/storeys-ranking/storeys-ranking"
load="$build/apps/storeys-ranking/storeys-ranking-load"
[ -x "$service" ] && [ -x "$load" ] || { echo "build first: cmake --build --preset release" >&2; exit 2; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

dir=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT INT TERM
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
echo "$password" > "$dir/password"
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --requirepass "$password" \
  --appendonly yes --appendfsync "$fsync" --save "" --maxclients 10000 --daemonize no >"$dir/redis.log" 2>&1 &
pids+=($!)
redis_pid=$!
for _ in $(seq 100); do redis-cli -p "$redis_port" -a "$password" --no-auth-warning ping 2>/dev/null | grep -q PONG && break; sleep 0.05; done
http_port=$(free_port)
"$service" --redis "127.0.0.1:$redis_port" --listen "127.0.0.1:$http_port" --redis-password-file "$dir/password" \
  --threads $((clients + 16)) --requests-per-address 999999999 --writes-per-player 999999999 2>"$dir/service.log" &
pids+=($!)
service_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$http_port/v1/top" >/dev/null && break; sleep 0.05; done

# CPU seconds a process has used so far (user + system).
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.1f", ($14 + $15) / hz }' "/proc/$1/stat"; }
echo "== the service: $clients clients, $seconds s"
redis_before=$(cpu "$redis_pid"); service_before=$(cpu "$service_pid")
"$load" 127.0.0.1 "$http_port" "$clients" "$seconds" || { echo "(the load run saw errors; the service said:)"; tail -5 "$dir/service.log"; }
echo "CPU seconds during the run (registration included): redis-server $(awk -v a="$redis_before" -v b="$(cpu "$redis_pid")" 'BEGIN { print b - a }'), storeys-ranking $(awk -v a="$service_before" -v b="$(cpu "$service_pid")" 'BEGIN { print b - a }')"
echo "== the floor: redis-benchmark, $clients clients, the same Redis (appendfsync $fsync)"
bench() { redis-benchmark -h 127.0.0.1 -p "$redis_port" -a "$password" -c "$clients" -n 400000 -r 1000000 -q "$@" 2>/dev/null | tr '\r' '\n' | grep -v '^$' | tail -1; }
echo "ZADD:     $(bench zadd floorboard __rand_int__ member:__rand_int__)"
echo "ZREVRANK: $(bench zrevrank floorboard member:__rand_int__)"
