#!/bin/sh
# Compares the dynamic symbols a library defines with the expected list; any
# symbol missing or extra fails, and the difference is printed.
#   check-exports.sh LIBRARY EXPECTED_LIST
set -eu
lib=$1
expected=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kelm-exports.XXXXXX")
trap 'rm -rf "$work"' EXIT
nm -D --defined-only "$lib" | awk '{ print $NF }' | sort -u >"$work/exported"
grep -v -e '^#' -e '^$' "$expected" | sort -u >"$work/expected"
if cmp -s "$work/expected" "$work/exported"; then
    echo "check-exports: $(wc -l <"$work/exported") symbols, as expected"
    exit 0
fi
echo "check-exports: $lib exports other symbols than $expected (- expected only, + exported only):"
diff -u "$work/expected" "$work/exported" | sed -n 's/^\([-+][^-+]\)/\1/p'
exit 1
