#!/usr/bin/env bash
# The desktop game's terminal: warnings and errors only, every line with --verbose; the log file
# in the data folder gets every line either way.
# usage: log_echo.sh LUSTRANE
set -u
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
run() {  # name, then extra options
  local name=$1; shift
  if ! "$game" --screenshot "$tmp/$name.png" --frames 30 --seed 1 --data-dir "$tmp/$name" "$@" \
       2>"$tmp/$name.err" >/dev/null; then
    echo "FAIL: the $name run did not finish"; cat "$tmp/$name.err"; exit 1
  fi
}
run quiet
run verbose --verbose

# Every run logs some plain (information) lines, the services' among them.
for name in quiet verbose; do
  if ! grep -qvE '^(warn|error): ' "$tmp/$name/lustrane.log"; then
    echo "FAIL: the $name run's log file has no information lines"; fail=1
  fi
done
# Without --verbose the terminal shows only warnings and errors, each of them in the log file.
if grep -vE '^(warn|error): ' "$tmp/quiet.err" | grep -q .; then
  echo "FAIL: the terminal showed information lines without --verbose:"; grep -vE '^(warn|error): ' "$tmp/quiet.err"; fail=1
fi
if [ "$(grep -E '^(warn|error): ' "$tmp/quiet/lustrane.log")" != "$(cat "$tmp/quiet.err")" ]; then
  echo "FAIL: the terminal's warnings and errors differ from the log file's"; fail=1
fi
# With --verbose the terminal shows what the log file has.
if ! diff "$tmp/verbose/lustrane.log" "$tmp/verbose.err" >/dev/null; then
  echo "FAIL: with --verbose the terminal differs from the log file:"; diff "$tmp/verbose/lustrane.log" "$tmp/verbose.err"; fail=1
fi
exit $fail
