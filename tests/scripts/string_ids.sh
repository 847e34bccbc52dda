#!/bin/sh
# Every string number is defined once, in the language strings or the
# program's own table (a box looks in the language DLL, then in the own
# table), and every strings file is in all.inc.
# Runs in: native
src=$2
cd "$src/resources/strings" || exit 1
dups=$(grep -ho 'QVX_STR([0-9]*' *.inc ../own/*.inc | sort | uniq -d)
[ -z "$dups" ] || { echo "string numbers defined twice: $dups"; exit 1; }
for f in *.inc; do
  [ "$f" = all.inc ] && continue
  grep -q "resources/strings/$f" all.inc || { echo "$f is not in all.inc"; exit 1; }
done
echo "string numbers unique"
