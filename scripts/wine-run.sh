#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (the cross build's emulator).
# Now and then, on a busy machine, Wine fails before the program starts and
# exits at once without a word; such a run, with no output at all, is started
# again, twice at most. A program that started and failed is never retried.
#   wine-run.sh WINE PROGRAM [ARGUMENTS...]
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ]; then
    break
  fi
  echo "wine-run: Wine exited with $status before the program said anything (attempt $attempt)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
