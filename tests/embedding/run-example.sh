#!/usr/bin/env bash
# Builds the README's C example (its one ```c block) as a host would, then runs
# it against gateway-sim on loopback: to "data loaded" (status 0), and through
# a start, a call, the road and a frame that fail (status 1).
#   run-example.sh README build-tree INCLUDE_DIR LIBRARY_DIR
#   run-example.sh README pkg-config      (kelm.pc on PKG_CONFIG_PATH)
# From the environment: CC, GATEWAY_SIM, GATEWAY_KEYS, RESOURCES (app.zip, gateway.txt).
set -euo pipefail
readme=$1
mode=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kelm-example.XXXXXX")
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then kill "$sim_pid"; wait "$sim_pid" || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
failed=0
bad() { echo "FAIL: $*" >&2; failed=1; }

blocks=$(grep -c '^```c$' "$readme" || true)
[ "$blocks" -eq 1 ] || { echo "FAIL: $readme has $blocks \`\`\`c blocks, not one" >&2; exit 1; }
awk '/^```c$/ { on = 1; next } on && /^```$/ { exit } on' "$readme" >"$work/host.c"

# As strict as a careful host's build: the example and the header it includes compile clean.
strict=(-std=c99 -pedantic -Wall -Wextra -Werror)
case $mode in
    build-tree)
        include_dir=$3
        library_dir=$4
        "${CC:-cc}" "${strict[@]}" -o "$work/host" "$work/host.c" -I"$include_dir" -L"$library_dir" -lkelm \
            -Wl,-rpath,"$library_dir"
        ;;
    pkg-config)
        include_dir=$(pkg-config --variable=includedir kelm)
        library_dir=$(pkg-config --variable=libdir kelm)
        # shellcheck disable=SC2046  # pkg-config's flags are words
        "${CC:-cc}" "${strict[@]}" -o "$work/host" "$work/host.c" $(pkg-config --cflags --libs kelm)
        export LD_LIBRARY_PATH=$library_dir
        ;;
    *) echo "run-example.sh: unknown mode $mode (build-tree or pkg-config)" >&2; exit 2 ;;
esac

# The README's own command line for this mode, run as printed. The build-tree
# one runs from the repository's root, so it runs here in a folder laid out as
# that root is (include/, build/ and the host/ folder beside them).
case $mode in
    build-tree) pattern='^    cc .* -Iinclude -Lbuild ' ;;
    pkg-config) pattern='^    cc .*pkg-config --cflags --libs kelm' ;;
esac
line=$(grep -E "$pattern" "$readme" | head -n 1 || true)
if [ -z "$line" ]; then
    bad "the README prints no $mode command line"
else
    root=$work/root
    mkdir -p "$root/host"
    cp "$work/host.c" "$root/host.c"
    if [ "$mode" = build-tree ]; then
        ln -s "$include_dir" "$root/include"
        ln -s "$library_dir" "$root/build"
    fi
    # The README's line, word for word: its own quoting and substitutions apply.
    if ! (cd "$root" && eval "$line") >"$work/readme-cc.log" 2>&1; then
        bad "the README's $mode command line failed:${line}"
        sed 's/^/  /' "$work/readme-cc.log" >&2
    else
        output=$(sed -E 's/^ *cc -o ([^ ]+) .*/\1/' <<<"$line")
        status=0
        (cd "$root" && "./$output") >/dev/null 2>&1 || status=$?
        [ "$status" -eq 2 ] || bad "the README's $mode build ($output) answered $status without arguments, not 2"
    fi
fi

# The example runs the library it was built against, found by its SONAME.
soname=$(readelf -d "$library_dir/libkelm.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
mapped=$(ldd "$work/host" | awk -v so="$soname" '$1 == so { print $3 }')
[ -n "$mapped" ] && [ "$(readlink -f "$mapped")" = "$(readlink -f "$library_dir/libkelm.so")" ] ||
    bad "the example does not load $library_dir/$soname (ldd: ${mapped:-nothing})"

"$GATEWAY_KEYS" "$work/gateway.keys" >/dev/null
"$GATEWAY_SIM" --listen 127.0.0.1:0 --keys "$work/gateway.keys" --scenario "$RESOURCES/gateway.txt" \
    --port-file "$work/gateway.port" >"$work/gateway-sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 1 200); do
    [ -s "$work/gateway.port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/gateway-sim.log" >&2; echo "FAIL: gateway-sim did not start" >&2; exit 1; }
    sleep 0.05
done
port=$(cat "$work/gateway.port")
server_list="1_$(( port * 4294967296 + 2130706433 ))"
# A loopback port nothing listens on: a connection there is refused.
closed_port=""
for p in 1 9 $(seq 40000 40100); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then closed_port=$p; break; fi
done
[ -n "$closed_port" ] || { echo "FAIL: no closed loopback port found" >&2; exit 1; }
closed_list="1_$(( closed_port * 4294967296 + 2130706433 ))"
# The sample package plus an entry packed with a method the install does not unpack.
mkdir -p "$work/extra/assets/Resources"
head -c 8192 /dev/zero | tr '\0' a >"$work/extra/assets/Resources/bzip2.txt"
cp "$RESOURCES/app.zip" "$work/bzip2.zip"
(cd "$work/extra" && zip -q -Z bzip2 "$work/bzip2.zip" assets/Resources/bzip2.txt)

# NAME | STATUS | EXPECT | ARGUMENTS [| SIGNAL PATTERN]; EXPECT: "out:REGEX" or
# "err:REGEX" (a line of stdout or stderr matches), several joined by ";". With
# SIGNAL PATTERN the example gets SIGNAL once a line of its stdout matches PATTERN.
version=$(awk '$1 == "#define" && $2 ~ /^KELM_VERSION_(MAJOR|MINOR|PATCH)$/ { v[$2] = $3 }
               END { print v["KELM_VERSION_MAJOR"] "." v["KELM_VERSION_MINOR"] "." v["KELM_VERSION_PATCH"] }' \
          "$include_dir/kelm/kelm.h")
pack=$RESOURCES/app.zip
keys=$work/gateway.keys
cases=(
    "to the game data|0|out:^libkelm ${version//./\\.}\$;out:^frame [0-9]+: data loaded|$pack $work/storage-a $keys $server_list"
    "a missing package|1|err:^host: start: .*$work/none\\.zip|$work/none.zip $work/storage-b $keys $server_list"
    "a server list that does not parse|1|err:^host: failure \\(server list\\): .*nonsense|$pack $work/storage-c $keys nonsense"
    "a gateway that refuses the connection|1|err:^host: failure \\(connect\\): .*127\\.0\\.0\\.1:$closed_port|$pack $work/storage-e $keys $closed_list"
    "a package the install refuses (a bzip2 entry)|1|err:^host: frame: the launch failed|$work/bzip2.zip $work/storage-f $keys $server_list"
    "a frame after SIGTERM|1|err:^host: stopped by signal 15\$|$pack $work/storage-d $keys $server_list|TERM ^frame [0-9]+: login screen"
    "no arguments|2|err:^usage: |"
)
# Runs the example with ARGS, sending SIGNAL once a line of its stdout matches PATTERN.
signal_when() { # SIGNAL PATTERN ARGS...
    local sig=$1 pattern=$2 pid line status=0 sent=0
    shift 2
    rm -f "$work/fifo" && mkfifo "$work/fifo"
    # shellcheck disable=SC2068  # the arguments are words
    timeout 60 "$work/host" $@ >"$work/fifo" 2>"$work/err" &
    pid=$!
    : >"$work/out"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$work/out"
        if [ "$sent" -eq 0 ] && [[ $line =~ $pattern ]]; then
            kill -s "$sig" "$pid" 2>/dev/null || true
            sent=1
        fi
    done <"$work/fifo"
    wait "$pid" || status=$?
    return "$status"
}
for row in "${cases[@]}"; do
    IFS='|' read -r name want expect args signal <<<"$row"
    status=0
    if [ -n "$signal" ]; then
        # shellcheck disable=SC2086  # the arguments are words
        signal_when ${signal%% *} "${signal#* }" $args || status=$?
    else
        # shellcheck disable=SC2086  # the arguments are words
        timeout 60 "$work/host" $args >"$work/out" 2>"$work/err" || status=$?
    fi
    missing=""
    IFS=';' read -ra expects <<<"$expect"
    for e in "${expects[@]}"; do
        grep -Eq "${e#*:}" "$work/${e%%:*}" || missing="$missing std${e%%:*} /${e#*:}/"
    done
    if [ "$status" -ne "$want" ]; then
        bad "$name: status $status, not $want"
    elif [ -n "$missing" ]; then
        bad "$name: no line matches$missing"
    else
        echo "ok: $name (status $status)"
        continue
    fi
    sed 's/^/  out: /' "$work/out" >&2
    sed 's/^/  err: /' "$work/err" >&2
done
exit "$failed"
