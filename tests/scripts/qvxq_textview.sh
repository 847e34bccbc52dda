#!/bin/sh
# qvxq textview: a feed script in, the kept lines out, and a bad script or
# line height refused.
# Args: bin folder, source folder, 1 for the Windows build.
# Runs in: native
bin="$1"
fail=0
got=$(printf '%s\n' 'text 0 2 abcde\r' 'text -1 -1 a\r\r\nb\r' 'diagram 24 5' 'diagram -1 0' \
          'text -1 -1 x\ty\r' 'begin' 'text -1 -1 one\r' 'text 1 1 two\r' 'end' |
      "$bin/qvxq" textview 12) || { echo "qvxq textview failed"; fail=1; }
want='0 0 0 4 one
1 12 4 6 t{w}o
1 24 10 0 '
[ "$got" = "$want" ] || { echo "after begin:"; echo "$got"; fail=1; }
got=$(printf '%s\n' 'text 0 2 abcde\r' 'text -1 -1 a\r\r\nb\r' 'diagram 24 5' 'diagram -1 0' \
          'text -1 -1 x\ty\r' | "$bin/qvxq" textview 12)
want='0 0 0 8 {abc}de
1 12 8 2 a
1 24 10 2 b
3 36 12 2 \x01
1 108 14 7 x    y
1 120 21 0 '
[ "$got" = "$want" ] || { echo "a feed:"; echo "$got"; fail=1; }
printf 'text 1\n' | "$bin/qvxq" textview >/dev/null 2>&1 && { echo "a bad line was taken"; fail=1; }
"$bin/qvxq" textview 0 </dev/null >/dev/null 2>&1 && { echo "line height 0 was taken"; fail=1; }
[ $fail = 0 ] && echo "OK"
exit $fail
