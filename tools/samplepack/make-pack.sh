#!/bin/sh
# Builds the sample resource pack: the tables (written by datgen), the scripts,
# and the app package zip holding them under assets/Resources/ (app.zip, whose
# patch check is skipped); app-patched.zip, the same package checking for
# patches at the "defaultVersionUrl" setting; and patch-v2.zip, a patch.
#   make-pack.sh DATGEN SOURCE_DIR OUT_DIR
set -eu
datgen=$1
src=$2
out=$3
stage="$out/stage"
res="$stage/assets/Resources"
rm -rf "$stage"
mkdir -p "$res/config" "$res/Scripts/ui" "$stage/lib" "$stage/META-INF"
# The table writer's own samples fill the tables the road does not shape; ours win.
for t in "$src"/../datgen/samples/*.txt "$src"/tables/*.txt; do
    name=$(basename "$t" .txt)
    "$datgen" "$t" "$res/config/$name.dat" >/dev/null
done
cp "$src/scripts/login.lua" "$src/scripts/QuiraScript.lst" "$res/Scripts/"
cp "$src/scripts/loginUI.lua" "$res/Scripts/ui/"
grep -v '^#' "$src/scripts/spaces.txt" | while read -r f; do
    [ -n "$f" ] || continue
    mkdir -p "$(dirname "$res/Scripts/$f")"
    if [ -f "$src/scripts/$f" ]; then
        cp "$src/scripts/$f" "$res/Scripts/$f"
    else
        printf -- '-- Sample pack: a space with nothing to do yet.\nfunction main()\nend\n' > "$res/Scripts/$f"
    fi
done
mkdir -p "$res/Scripts/luaFunction"
for f in AttributeManager ScoreScrambleRule FundExchangeRule TimeAccelerateRule WeightLockRatioRule unit; do
    if [ -f "$src/scripts/luaFunction/$f.lua" ]; then
        cp "$src/scripts/luaFunction/$f.lua" "$res/Scripts/luaFunction/$f.lua"
    else
        printf -- '-- Sample pack: no rule of its own.\n' > "$res/Scripts/luaFunction/$f.lua"
    fi
done
# Pictures and skeletons: the city's styles under ui/, the building skeleton under char/.
cp -R "$src/resources/." "$res/"
# The launch screen's pictures: a transparent pixel each.
mkdir -p "$res/ui"
for f in patchgroundback anzhuangtiao003 anzhuangtiao001; do
    echo "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==" |
        base64 -d > "$res/ui/$f.pn_"
done
# What an Android package carries besides the resources; the installer skips it.
echo "sample" > "$stage/META-INF/MANIFEST.MF"
echo "sample" > "$stage/lib/README"
rm -f "$out/app.zip" "$out/app-patched.zip" "$out/patch-v2.zip"
(cd "$stage" && zip -q -r -X ../app.zip assets lib META-INF)
"$datgen" --table ConfigInfo.dat "$src/ConfigInfo.patched.txt" "$res/config/ConfigInfo.dat" >/dev/null
(cd "$stage" && zip -q -r -X ../app-patched.zip assets lib META-INF)
# The patch: its files go first in the search paths once applied.
patch="$out/patch-stage"
rm -rf "$patch"
mkdir -p "$patch/config"
"$datgen" "$src/patch-v2/StringTableInfo.txt" "$patch/config/StringTableInfo.dat" >/dev/null
echo "v2" > "$patch/patch-v2.txt"
(cd "$patch" && zip -q -r -X ../patch-v2.zip config patch-v2.txt)
rm -rf "$patch"
# The sample gateway's scenario: its own rules, then the chapter battle's.
cat "$src/gateway.txt" "$src/../gateway-sim/scenarios/battle-road.txt" > "$out/gateway.txt"
rm -rf "$stage"
echo "sample pack: $out/app.zip"
