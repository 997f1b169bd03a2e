#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses it as a host would: the
# prefix holds only the library (with its version links), the header, kelm.pc
# and the CMake package; the README's example builds with pkg-config and runs;
# a CMake project finds the package and links kelm::kelm.
#   install.sh SOURCE_DIR BUILD_DIR
# From the environment: CC, CMAKE, and what run-example.sh needs.
set -euo pipefail
source_dir=$1
build_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kelm-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failed=0
bad() { echo "FAIL: $*" >&2; failed=1; }

"${CMAKE:-cmake}" --install "$build_dir" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log" >&2; rm -f "$prefix.log"; echo "FAIL: cmake --install" >&2; exit 1; }
rm -f "$prefix.log"

version=$(awk '$1 == "#define" && $2 ~ /^KELM_VERSION_(MAJOR|MINOR|PATCH)$/ { v[$2] = $3 }
               END { print v["KELM_VERSION_MAJOR"] "." v["KELM_VERSION_MINOR"] "." v["KELM_VERSION_PATCH"] }' \
          "$source_dir/include/kelm/kelm.h")
major=${version%%.*}

# Every installed path is one of these, and the first seven are all there.
lib=$(cd "$prefix" && find . -name "libkelm.so.$version" -printf '%h\n' | sed 's|^\./||')
[ -n "$lib" ] || { echo "FAIL: no libkelm.so.$version in the prefix:" >&2; (cd "$prefix" && find . | sort) >&2; exit 1; }
expected=(
    "$lib/libkelm.so" "$lib/libkelm.so.$major" "$lib/libkelm.so.$version" include/kelm/kelm.h
    "$lib/pkgconfig/kelm.pc" "$lib/cmake/kelm/kelmConfig.cmake" "$lib/cmake/kelm/kelmConfigVersion.cmake"
    "$lib/cmake/kelm/kelmTargets.cmake" "$lib/cmake/kelm/kelmTargets-*.cmake"
)
while IFS= read -r path; do
    known=0
    for e in "${expected[@]}"; do
        # shellcheck disable=SC2053  # the list holds patterns
        [[ $path == $e ]] && known=1
    done
    [ "$known" -eq 1 ] || bad "installed, but not part of the package: $path"
done < <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
for e in "${expected[@]:0:7}"; do
    [ -e "$prefix/$e" ] || bad "not installed: $e"
done
[ "$(readlink "$prefix/$lib/libkelm.so")" = "libkelm.so.$major" ] || bad "libkelm.so does not link to libkelm.so.$major"
[ "$(readlink "$prefix/$lib/libkelm.so.$major")" = "libkelm.so.$version" ] ||
    bad "libkelm.so.$major does not link to libkelm.so.$version"
soname=$(readelf -d "$prefix/$lib/libkelm.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libkelm.so.$major" ] || bad "the SONAME is \"$soname\", not libkelm.so.$major"
cmp -s "$source_dir/include/kelm/kelm.h" "$prefix/include/kelm/kelm.h" || bad "the installed header differs from include/kelm/kelm.h"

export PKG_CONFIG_PATH=$prefix/$lib/pkgconfig
got=$(pkg-config --modversion kelm) || got="(no kelm.pc)"
[ "$got" = "$version" ] || bad "pkg-config says version $got, not $version"

# The README's example over the installed library, built with pkg-config.
bash "$here/run-example.sh" "$source_dir/README.md" pkg-config || bad "the README's example over the installed library"

# A CMake project: find_package(kelm) in the prefix, the example linked to kelm::kelm.
project=$prefix.project
mkdir -p "$project"
trap 'rm -rf "$prefix" "$project"' EXIT
awk '/^```c$/ { on = 1; next } on && /^```$/ { exit } on' "$source_dir/README.md" >"$project/host.c"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(kelm_consumer C)
find_package(kelm $version REQUIRED CONFIG)
add_executable(host host.c)
target_link_libraries(host PRIVATE kelm::kelm)
CMAKE
if "${CMAKE:-cmake}" -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="${CC:-cc}" \
        >"$project/log" 2>&1 && "${CMAKE:-cmake}" --build "$project/build" >>"$project/log" 2>&1; then
    status=0
    out=$(LD_LIBRARY_PATH=$prefix/$lib "$project/build/host" "$project/none.zip" "$project/storage" "$project/keys" x 2>&1) ||
        status=$?
    # The host runs and reaches the installed library: its start refuses the missing package.
    if [ "$status" -ne 1 ] || ! grep -q "^host: start: " <<<"$out"; then
        bad "the CMake-built example answered $status: $out"
    fi
else
    sed 's/^/  /' "$project/log" >&2
    bad "a CMake project did not build against find_package(kelm $version)"
fi
[ "$failed" -eq 0 ] && echo "ok: installed into a prefix and used through pkg-config and find_package(kelm)"
exit "$failed"
