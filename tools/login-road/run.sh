#!/bin/sh
# Runs the login road from the command line: fresh keys, gateway-sim with the
# login-road scenario on a free loopback port, then the client. With a table
# writer and the tools folder, the client also loads the sample pack's tables,
# waits for the due production line to complete, and the completion request
# must have been sent exactly once.
# usage: run.sh GATEWAY_KEYS GATEWAY_SIM LOGIN_ROAD SCENARIO [DATGEN TOOLS_DIR]
set -eu
keys_tool=$1 sim=$2 road=$3 scenario=$4
datgen=${5:-} tools=${6:-}
work=$(mktemp -d /tmp/kelm-login-road-XXXXXX)
sim_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$keys_tool" "$work/gateway.keys"
tables=
if [ -n "$datgen" ]; then
    mkdir -p "$work/tables/config"
    # The table writer's samples, then the sample pack's own rows (they win).
    for t in "$tools"/datgen/samples/*.txt "$tools"/samplepack/tables/*.txt; do
        "$datgen" "$t" "$work/tables/config/$(basename "$t" .txt).dat" >/dev/null
    done
    tables="--tables $work/tables"
fi
mkfifo "$work/sim.out"
"$sim" --listen 127.0.0.1:0 --keys "$work/gateway.keys" --scenario "$scenario" > "$work/sim.out" &
sim_pid=$!
exec 3< "$work/sim.out"
# The first line names the chosen port (a blocking read, no polling).
read -r line <&3
echo "$line"
port=${line##*:}
port=${port%% *}
# shellcheck disable=SC2086
"$road" --keys "$work/gateway.keys" --connect "127.0.0.1:$port" --log-dir "$work" $tables
if [ -n "$datgen" ]; then
    kill "$sim_pid"
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
    cat <&3 > "$work/sim.log"
    completions=$(grep -c 'recv id=176 ' "$work/sim.log" || true)
    echo "completion requests: $completions"
    [ "$completions" -eq 1 ]
fi
