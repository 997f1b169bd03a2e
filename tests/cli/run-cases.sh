#!/usr/bin/env bash
# Runs the command-line case table: every *.cases file next to this script.
#   run-cases.sh [FILTER]   (FILTER: an extended regex over case names)
# The tools come from the environment (GATEWAY_KEYS, GATEWAY_SIM, DATGEN,
# DATDUMP, KELM_HOST, RESOURCES, SAMPLES, STOP_AT_SYNC; SOURCE_DIR and BUILD_DIR
# for the demo's rows), set by the CTest registration.
#
# A row, one per line of a .cases file:
#   row NAME STATUS EXPECT COMMAND [SETUP] [CHANGES]
# Each case runs in a fresh folder ($W, also the working directory) that holds
# the common fixtures below plus what SETUP (shell text) makes. COMMAND is shell
# text. The case passes when
#   - the exit status is STATUS;
#   - EXPECT holds: "REGEX" matches a line of stderr; "out:REGEX" matches a line
#     of stdout and stderr is empty; "-" means stderr is empty;
#   - a status of 2 (a usage error) wrote exactly one stderr line;
#   - it took at most 5 seconds;
#   - no file in $W was created, removed, or changed in content or mode,
#     except the paths (relative to $W) listed blank-separated in CHANGES.
#
# Common fixtures in $W:
#   keys        a valid key file (0600)        short.keys  a key file 10 bytes short
#   dir/        an empty folder                empty       an empty file
#   table.dat   ServerInfo.dat's sample rows as a table (named by --table)
#   ServerInfo.dat  the same table under its own name
#   rows.txt    the readable rows of ServerInfo.dat
#   scenario.txt    a one-rule gateway scenario
#
# Helper for COMMAND: signal_when PATTERN SIGNAL CMD... starts CMD, sends it
# SIGNAL once a line of its stdout matches PATTERN (stdout goes on to this
# case's stdout), and returns CMD's status. CMD runs in the background of a
# non-interactive shell, so it starts with SIGINT ignored unless it installs a
# handler of its own (as a program that stops on Ctrl-C does).
#
# Helper: stop_at_sync SIGNAL CMD... runs CMD with a preload that sends it
# SIGNAL (a name) at its first fsync, when a file it writes is on disk but not
# yet in place. Wrap it in { ...; } 2>/dev/null to hide the shell's "Killed".
#
# Helper: on_full_tmpfs DIR CMD... runs CMD in a mount namespace of its own in
# which DIR is a small tmpfs holding a copy of DIR's files, filled to its last
# block. Gives CMD's status, or 98 (and the difference on stderr) when CMD left
# a file there added, removed or changed, or 99 (and the cause on stderr) when
# the namespace or the tmpfs cannot be made.
#
# Helper for COMMAND: gateway_up KEYS SCENARIO starts gateway-sim on a free
# loopback port and returns once it listens, with GW_PID and GW_SERVER_LIST
# (the server list naming it, as the Java side hands it over) set; the caller
# stops it (kill "$GW_PID").
set -u
here=$(cd "$(dirname "$0")" && pwd)
filter=${1:-}
limit_ms=5000

root=$(mktemp -d "${TMPDIR:-/tmp}/kelm-cli-cases.XXXXXX")
trap 'rm -rf "$root"' EXIT

signal_when() { # PATTERN SIGNAL CMD...
    local pattern=$1 sig=$2 fifo pid line status
    shift 2
    fifo=$(mktemp -u "$W/.signal-fifo.XXXXXX")
    mkfifo "$fifo"
    "$@" >"$fifo" &
    pid=$!
    exec 7<"$fifo"
    rm -f "$fifo"
    while IFS= read -r line <&7; do
        printf '%s\n' "$line"
        if [[ $line =~ $pattern ]]; then
            kill -s "$sig" "$pid" 2>/dev/null
            break
        fi
    done
    cat <&7
    exec 7<&-
    wait "$pid"
    status=$?
    return $status
}

stop_at_sync() { # SIGNAL CMD...
    local number
    number=$(kill -l "$1") || return 99
    shift
    KELM_SIGNAL_AT_FSYNC=$number LD_PRELOAD=$STOP_AT_SYNC "$@"
}

on_full_tmpfs() { # DIR CMD...
    # As root a mount namespace needs no user namespace (which a host may
    # forbid); anyone else maps themselves to root in a user namespace first.
    # A namespace that cannot be made fails the case with its cause, never as
    # the tool's own status.
    local flags=-rm why
    [ "$(id -u)" -eq 0 ] && flags=-m
    if ! why=$(unshare "$flags" true 2>&1); then
        printf 'on_full_tmpfs: cannot make a mount namespace (unshare %s): %s\n' "$flags" "$why" >&2
        return 99
    fi
    unshare "$flags" bash -c '
        dir=$1
        shift
        before=$(mktemp -d) && cp -a "$dir"/. "$before"/ &&
            mount -t tmpfs -o size=64k tmpfs "$dir" && cp -a "$before"/. "$dir"/ ||
            { echo "on_full_tmpfs: cannot put a tmpfs on $dir" >&2; rm -rf "$before"; exit 99; }
        head -c 1M /dev/zero >"$dir/.fill" 2>/dev/null
        "$@"
        status=$?
        rm -f "$dir/.fill"
        diff -r "$before" "$dir" >&2 || status=98
        rm -rf "$before"
        exit $status' on_full_tmpfs "$@"
}

gateway_up() { # KEYS SCENARIO
    local fifo line port="" seen=""
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/kelm-cli-gateway.XXXXXX")
    mkfifo "$fifo"
    "$GATEWAY_SIM" --listen 127.0.0.1:0 --keys "$1" --scenario "$2" >"$fifo" 2>&1 &
    GW_PID=$!
    exec 8<"$fifo"
    rm -f "$fifo"
    while IFS= read -r line <&8; do
        if [[ $line =~ listening\ on\ 127\.0\.0\.1:([0-9]+) ]]; then port=${BASH_REMATCH[1]}; break; fi
        seen+="$line"$'\n'
    done
    # The rest of its output is read on, so that it never blocks on a full pipe.
    cat <&8 >/dev/null &
    exec 8<&-
    [ -n "$port" ] || { printf 'gateway_up: gateway-sim did not start:\n%s' "$seen" >&2; return 1; }
    GW_SERVER_LIST="1_$((port * 4294967296 + 2130706433))"
}

make_fixtures() { # DIR
    local d=$1
    mkdir -p "$d/dir"
    : >"$d/empty"
    head -c 1269 /dev/urandom >"$d/keys" && chmod 600 "$d/keys"
    head -c 1259 /dev/urandom >"$d/short.keys" && chmod 600 "$d/short.keys"
    cp "$SAMPLES/ServerInfo.txt" "$d/rows.txt"
    "$DATGEN" "$d/rows.txt" "$d/ServerInfo.dat" >/dev/null 2>&1 || { echo "fixture: datgen failed" >&2; exit 1; }
    cp "$d/ServerInfo.dat" "$d/table.dat"
    printf 'on open -> 100 u8=1\n' >"$d/scenario.txt"
}

# One line per file below the folder: mode, checksum (or "dir"), path.
snapshot() { # DIR
    (cd "$1" && find . -mindepth 1 ! -name '.signal-fifo.*' -printf '%m %y %p\n' | sort -k3 |
        while read -r mode kind path; do
            if [ "$kind" = f ]; then sum=$(sha256sum "$path" | cut -c1-16); else sum=$kind; fi
            printf '%s %s %s\n' "$mode" "$sum" "$path"
        done)
}

failures=0
count=0
fail() { # NAME WHY
    printf 'FAIL %s: %s\n' "$1" "$2"
    failures=$((failures + 1))
}

row() { # NAME STATUS EXPECT COMMAND [SETUP] [CHANGES]
    local name=$1 want=$2 expect=$3 command=$4 setup=${5:-} changes=${6:-}
    if [ -n "$filter" ] && ! [[ $name =~ $filter ]]; then return; fi
    count=$((count + 1))
    W="$root/case$count"
    mkdir -p "$W"
    make_fixtures "$W"
    if [ -n "$setup" ] && ! (cd "$W" && eval "$setup") >"$root/setup.log" 2>&1; then
        fail "$name" "setup failed: $(head -c 300 "$root/setup.log")"
        return
    fi
    snapshot "$W" >"$root/before"
    local start end status ms
    start=$(date +%s%N)
    # The command runs in a shell of its own (signal_when is exported to it);
    # the time-out only stops a case that hangs, the limit is checked below.
    (cd "$W" && W=$W timeout -k 1 10 bash -c "$command") >"$root/stdout" 2>"$root/stderr" </dev/null
    status=$?
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    snapshot "$W" >"$root/after"

    local errs
    errs=$(wc -l <"$root/stderr")
    [ "$status" -eq "$want" ] || fail "$name" "status $status, expected $want"
    case $expect in
        -) [ ! -s "$root/stderr" ] || fail "$name" "stderr not empty" ;;
        out:*) grep -Eq -- "${expect#out:}" "$root/stdout" || fail "$name" "no stdout line matches /${expect#out:}/"
               [ ! -s "$root/stderr" ] || fail "$name" "stderr not empty" ;;
        *) grep -Eq -- "$expect" "$root/stderr" || fail "$name" "no stderr line matches /$expect/" ;;
    esac
    if [ "$want" -eq 2 ] && [ "$errs" -ne 1 ]; then fail "$name" "$errs stderr lines for a usage error, expected 1"; fi
    [ "$ms" -le "$limit_ms" ] || fail "$name" "took ${ms} ms"
    local changed path
    changed=$(diff "$root/before" "$root/after" | sed -n 's/^[<>] [^ ]* [^ ]* \.\///p' | sort -u)
    for path in $changed; do
        case " $changes " in *" $path "*) ;; *) fail "$name" "file changed: $path" ;; esac
    done
    if [ "${last_failures:-0}" -ne "$failures" ]; then
        printf '  command: %s\n  stdout:\n' "$command"
        sed 's/^/    /' "$root/stdout" | head -n 20
        printf '  stderr:\n'
        sed 's/^/    /' "$root/stderr" | head -n 20
    else
        printf 'ok   %s (%d ms)\n' "$name" "$ms"
    fi
    last_failures=$failures
    rm -rf "$W"
}

export -f signal_when stop_at_sync on_full_tmpfs gateway_up
for var in GATEWAY_KEYS GATEWAY_SIM DATGEN DATDUMP SAMPLES STOP_AT_SYNC; do
    [ -n "${!var:-}" ] || { echo "run-cases: $var is not set" >&2; exit 1; }
done
export GATEWAY_KEYS GATEWAY_SIM DATGEN DATDUMP SAMPLES STOP_AT_SYNC
export KELM_HOST=${KELM_HOST:-} RESOURCES=${RESOURCES:-} SOURCE_DIR=${SOURCE_DIR:-} BUILD_DIR=${BUILD_DIR:-}
for table in "$here"/*.cases; do
    # shellcheck source=/dev/null
    . "$table"
done
echo "$count cases, $failures failed checks"
[ "$count" -gt 0 ] && [ "$failures" -eq 0 ]
