#!/usr/bin/env bash
# Runs idle-frame-heap over the sample pack against gateway-sim on a free
# loopback port: the idle frames after the road must make no heap call.
#   idle-frame-heap.sh IDLE_FRAME_HEAP GATEWAY_KEYS GATEWAY_SIM RESOURCES_DIR
set -euo pipefail
probe=$1 keys_tool=$2 sim=$3 pack=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kelm-idle-heap.XXXXXX")
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
"$keys_tool" "$work/gateway.keys" >/dev/null
"$sim" --listen 127.0.0.1:0 --keys "$work/gateway.keys" --scenario "$pack/gateway.txt" \
    --port-file "$work/port" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
    [ -s "$work/port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.log" >&2; exit 1; }
    sleep 0.05
done
port=$(cat "$work/port")
"$probe" "$pack/app.zip" "$work/storage/" "$work/gateway.keys" "1_$(( port * 4294967296 + 2130706433 ))" 600
