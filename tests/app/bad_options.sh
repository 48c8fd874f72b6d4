#!/usr/bin/env bash
# Each bad command-line value stops the game before any window with one clear line and exit 2.
# usage: bad_options.sh LUSTRANE
set -u
game=$1
fail=0
check() {  # expected text, then the options
  local want=$1; shift
  local out rc
  out=$("$game" "$@" 2>&1 >/dev/null); rc=$?
  if [ "$rc" -ne 2 ] || [[ "$out" != *"$want"* ]] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ]; then
    echo "FAIL: $* -> exit $rc, said: $out (wanted exit 2 and one line with: $want)"
    fail=1
  fi
}
check "--level abc: wants a level from 1 to 5000" --level abc
check "--level 0: wants a level from 1 to 5000" --level 0
check "--level 99999: wants a level from 1 to 5000" --level 99999
check "--size 0x0 wants a width and a height of at least 1" --size 0x0
check "--size 100000x100000 is too large" --size 100000x100000
check "--size 12 wants WxH" --size 12
check "no such scene; the scenes are" --scene Nope
check "--seed wants a number from 0 to 18446744073709551615" --seed -1
check "--bot wants hint, greedy or random" --bot nobody
check "--level needs a value" --level
# --help lists the scenes.
"$game" --help | grep -q "^scenes: .*PlayScene" || { echo "FAIL: --help lists no scenes"; fail=1; }
exit $fail
