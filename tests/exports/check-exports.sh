#!/bin/sh
# Compares the dynamic symbols a library defines with the expected list; any
# symbol missing or extra fails, and the difference is printed.
#   check-exports.sh LIBRARY EXPECTED_LIST [--without-jni]
# --without-jni: the library was built without a JDK, so the list's JNI
# functions (Java_*, JNI_*) are not expected. The list is read here, at test
# time, so an edit of it counts without configuring again.
set -eu
lib=$1
expected=$2
without_jni=${3:-}
case $without_jni in
    ""|--without-jni) ;;
    *) echo "check-exports: unknown option $without_jni" >&2; exit 2 ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/kelm-exports.XXXXXX")
trap 'rm -rf "$work"' EXIT
nm -D --defined-only "$lib" | awk '{ print $NF }' | sort -u >"$work/exported"
grep -v -e '^#' -e '^$' "$expected" | sort -u >"$work/expected"
if [ -n "$without_jni" ]; then
    grep -v -e '^Java_' -e '^JNI_' "$work/expected" >"$work/expected.native" || true
    mv "$work/expected.native" "$work/expected"
fi
if cmp -s "$work/expected" "$work/exported"; then
    echo "check-exports: $(wc -l <"$work/exported") symbols, as expected"
    exit 0
fi
echo "check-exports: $lib exports other symbols than $expected (- expected only, + exported only):"
diff -u "$work/expected" "$work/exported" | sed -n 's/^\([-+][^-+]\)/\1/p'
exit 1
