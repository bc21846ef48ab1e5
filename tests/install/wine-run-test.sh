#!/usr/bin/env bash
# scripts/wine-run.sh against a fake Wine that fails the way Wine itself
# fails on a busy machine (silently, or in its loader as the process ends)
# for its first tries: such runs are started again, and the third try's
# result stands; a program's own failure is passed on at once.
# Usage: wine-run-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-wine-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# fake-wine FAILURE TRIES: fails as FAILURE says for the first TRIES starts,
# then prints the program's line and exits 0.
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
count=$(( $(cat "$FAKE_COUNT" 2>/dev/null || echo 0) + 1 ))
echo "$count" >"$FAKE_COUNT"
if [ "$count" -le "$FAKE_TRIES" ]; then
  case $FAKE_FAILURE in
    silent) exit 255 ;;
    loader) echo "[  PASSED  ] 1 test."; echo "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion" >&2; exit 127 ;;
    own) echo "[  FAILED  ] 1 test."; exit 1 ;;
  esac
fi
echo "the program ran"
FAKE
chmod +x "$work/fake-wine"

# run CASE FAILURE TRIES: leaves the status in $status and the starts in $starts.
run() {
  status=0
  FAKE_COUNT="$work/$1.count" FAKE_FAILURE=$2 FAKE_TRIES=$3 \
    bash "$source_dir/scripts/wine-run.sh" "$work/fake-wine" program.exe >"$work/$1.out" 2>"$work/$1.err" || status=$?
  starts=$(cat "$work/$1.count")
}

run silent silent 2
[ "$status" -eq 0 ] && [ "$starts" -eq 3 ] || fail "a silent start was not retried (status $status, $starts starts)"
grep -q "the program ran" "$work/silent.out" || fail "the output of the run that worked was not passed on"
run loader loader 1
[ "$status" -eq 0 ] && [ "$starts" -eq 2 ] || fail "a loader failure was not retried (status $status, $starts starts)"
run stuck loader 5
[ "$status" -eq 127 ] && [ "$starts" -eq 3 ] || fail "retries did not stop at three (status $status, $starts starts)"
run own own 5
[ "$status" -eq 1 ] && [ "$starts" -eq 1 ] || fail "the program's own failure was retried (status $status, $starts starts)"
echo "wine-run.sh retries Wine's own failures and nothing else."
