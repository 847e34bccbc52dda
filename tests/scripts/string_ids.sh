#!/bin/sh
# Every string number is defined once, in the language strings or the
# program's own table (a box looks in the language DLL, then in the own
# table), and every strings file is in all.inc. The faces of text items
# (own strings 1201-1228) are read from the own table alone: they may share
# numbers with language strings.
# Runs in: native
src=$2
cd "$src/resources/strings" || exit 1
ids() { grep -ho 'QVX_STR([0-9]*' "$@" | sed 's/QVX_STR(//'; }
dups=$( { ids *.inc | sort | uniq -d; ids ../own/*.inc | sort | uniq -d;
          { ids *.inc | sort -u; ids ../own/*.inc | sort -u | awk '$1 < 1201 || $1 > 1228'; } | sort | uniq -d; } )
[ -z "$dups" ] || { echo "string numbers defined twice: $dups"; exit 1; }
for f in *.inc; do
  [ "$f" = all.inc ] && continue
  grep -q "resources/strings/$f" all.inc || { echo "$f is not in all.inc"; exit 1; }
done
echo "string numbers unique"
