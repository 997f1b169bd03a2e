#!/bin/sh
# The shipped library knows nothing of the sample pack: no name that the
# sample scripts define (their globals, trigger and node names, texts) is
# among the library's strings. Names are taken from the scripts themselves;
# only those holding an underscore or a blank count (plain words such as
# "city" or "open" are in any game library by chance).
#   check-sample-names.sh LIBRARY SCRIPT_DIR
set -eu
lib=$1
scripts=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kelm-sample-names.XXXXXX")
trap 'rm -rf "$work"' EXIT
strings -a -n 4 "$lib" >"$work/strings"
find "$scripts" -name '*.lua' | sort | while read -r f; do
    sed -n 's/^\([A-Za-z_][A-Za-z0-9_]*\) *=.*/\1/p' "$f"
    grep -o '"[^"]*"' "$f" | tr -d '"'
done | grep -e '_' -e ' ' | grep '[A-Za-z0-9].*[A-Za-z0-9].*[A-Za-z0-9]' | grep -v -e '_Conditions$' -e '_Actions$' | sort -u >"$work/names"
count=$(wc -l <"$work/names")
if [ "$count" -lt 10 ]; then
    echo "check-sample-names: only $count names found in $scripts; the scripts moved?"
    exit 1
fi
found=0
while IFS= read -r name; do
    if grep -qwF -- "$name" "$work/strings"; then
        echo "check-sample-names: $lib holds the sample pack's \"$name\""
        found=1
    fi
done <"$work/names"
[ "$found" -eq 0 ] && echo "check-sample-names: none of the $count sample names is in $lib"
exit "$found"
