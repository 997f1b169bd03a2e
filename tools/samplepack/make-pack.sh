#!/bin/sh
# Builds the sample resource pack: the tables (written by datgen), the scripts,
# and the app package zip holding them under assets/Resources/.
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
    printf -- '-- Sample pack: a space with nothing to do yet.\nfunction main()\nend\n' > "$res/Scripts/$f"
done
mkdir -p "$res/Scripts/luaFunction"
for f in AttributeManager ScoreScrambleRule FundExchangeRule TimeAccelerateRule WeightLockRatioRule unit; do
    printf -- '-- Sample pack: no rule of its own.\n' > "$res/Scripts/luaFunction/$f.lua"
done
# What an Android package carries besides the resources; the installer skips it.
echo "sample" > "$stage/META-INF/MANIFEST.MF"
echo "sample" > "$stage/lib/README"
rm -f "$out/app.zip"
(cd "$stage" && zip -q -r -X ../app.zip assets lib META-INF)
cp "$src/gateway.txt" "$out/gateway.txt"
rm -rf "$stage"
echo "sample pack: $out/app.zip"
