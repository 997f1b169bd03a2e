#!/bin/sh
# Runs the login road from the command line: fresh keys, gateway-sim with the
# login-road scenario on a free loopback port, then the client.
# usage: run.sh GATEWAY_KEYS GATEWAY_SIM LOGIN_ROAD SCENARIO
set -eu
keys_tool=$1 sim=$2 road=$3 scenario=$4
work=$(mktemp -d /tmp/kelm-login-road-XXXXXX)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$keys_tool" "$work/gateway.keys"
mkfifo "$work/sim.out"
"$sim" --listen 127.0.0.1:0 --keys "$work/gateway.keys" --scenario "$scenario" > "$work/sim.out" &
sim_pid=$!
exec 3< "$work/sim.out"
# The first line names the chosen port (a blocking read, no polling).
read -r line <&3
echo "$line"
port=${line##*:}
port=${port%% *}
"$road" --keys "$work/gateway.keys" --connect "127.0.0.1:$port" --log-dir "$work"
