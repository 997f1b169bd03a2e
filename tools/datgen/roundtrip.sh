#!/bin/sh
# Every sample table goes text -> .dat -> text -> .dat; both .dat files must be
# identical and the printed forms must read back. Also the --names form.
set -eu
datgen=$1; datdump=$2; samples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for src in "$samples"/*.txt; do
  t=$(basename "$src" .txt)
  "$datgen" "$src" "$work/$t.dat"
  "$datdump" "$work/$t.dat" > "$work/$t.json"
  "$datgen" --table "$t" "$work/$t.json" "$work/again-$t.dat"
  cmp "$work/$t.dat" "$work/again-$t.dat"
  "$datdump" --names "$work/$t.dat" > "$work/$t.names"
  "$datgen" --table "$t" "$work/$t.names" "$work/named-$t.dat"
  cmp "$work/$t.dat" "$work/named-$t.dat"
done
# Reals JSON cannot hold go through both tools and come back the same.
printf '%s\n' '[1,1,"a",1,1,"nan:0x7f800001",2,3]' '[2,1,"b",1,1,"-inf",2,3]' >"$work/nonfinite.txt"
"$datgen" --table MilitaryRankInfo.dat "$work/nonfinite.txt" "$work/MilitaryRankInfo.dat"
"$datdump" "$work/MilitaryRankInfo.dat" >"$work/nonfinite.json"
cmp "$work/nonfinite.txt" "$work/nonfinite.json"
# A damaged table: the error names the file, exit code 1.
printf '\002\000\000\000\001\000\000\000' > "$work/ServerInfo.dat"
if "$datdump" "$work/ServerInfo.dat" 2> "$work/err"; then exit 1; fi
grep -q 'ServerInfo.dat"(0/2):Read Data > Valid Size !' "$work/err"
echo "dattools: ok"
