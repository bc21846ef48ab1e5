#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (the cross build's emulator).
# Now and then, on a busy machine, Wine itself fails: before the program
# starts (it exits at once without a word), or in its own Linux loader as the
# process ends ("Inconsistency detected by ld.so", which no Windows program
# can print). Such a run is started again, twice at most. A program that
# failed on its own is never retried.
#   wine-run.sh WINE PROGRAM [ARGUMENTS...]
wine=$1
shift
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine_itself_failed() {
  [ "$status" -ne 0 ] || return 1
  if [ ! -s "$out" ] && [ ! -s "$err" ]; then
    return 0
  fi
  grep -q "^Inconsistency detected by ld.so" "$out" "$err"
}
for attempt in 1 2 3; do
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  wine_itself_failed || break
  echo "wine-run: Wine itself failed with $status (attempt $attempt)" >&2
done
cat "$out"
cat "$err" >&2
exit "$status"
