#!/usr/bin/env bash
# scripts/install-deps.sh against a fake apt-get that finds the lock of the
# package lists held, as on a fresh machine during its first unattended
# upgrade: the update is tried again until the lock is free, the install is
# told to wait for the dpkg lock, and no other failure is retried.
# Usage: install-deps-test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/scrubwell-install-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every package counts as missing; sudo, where asked for, just runs the command.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# The first $locked_updates updates find the lock held, or fail with
# $update_failure when that is set.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/bash
echo "$*" >>"$FAKE_APT_CALLS"
[[ " $* " == *" update "* ]] || exit 0
if [ -n "${FAKE_UPDATE_FAILURE:-}" ]; then
  echo "$FAKE_UPDATE_FAILURE" >&2
  exit 100
fi
count=$(grep -c " update" "$FAKE_APT_CALLS")
if [ "$count" -le "$FAKE_LOCKED_UPDATES" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  exit 100
fi
FAKE
chmod +x "$work/bin"/*

# install CASE LOCKED_UPDATES LOCK_SECONDS [UPDATE_FAILURE]: runs the install
# and leaves its status in $status and apt-get's calls in $work/CASE.calls.
install() {
  status=0
  : >"$work/$1.calls"
  PATH="$work/bin:$PATH" FAKE_APT_CALLS="$work/$1.calls" FAKE_LOCKED_UPDATES=$2 FAKE_UPDATE_FAILURE=${4:-} \
    SCRUBWELL_APT_LOCK_SECONDS=$3 SCRUBWELL_APT_RETRY_PAUSE=0.1 \
    bash -c 'set -euo pipefail; source "$1/scripts/install-deps.sh"; scrubwell_install_missing' \
    install "$source_dir" >"$work/$1.log" 2>&1 || status=$?
}
updates() { grep -c " update$" "$work/$1.calls" || true; }
installs() { grep -c " install " "$work/$1.calls" || true; }

echo "== the lists lock is freed after two tries"
install freed 2 600
[ "$status" -eq 0 ] || { cat "$work/freed.log" >&2; fail "the install failed (status $status)"; }
[ "$(updates freed)" -eq 3 ] || fail "apt-get update ran $(updates freed) times, not 3"
[ "$(installs freed)" -eq 1 ] || fail "apt-get install ran $(installs freed) times, not once"
grep " install " "$work/freed.calls" | grep -q -- "-o DPkg::Lock::Timeout=600 " ||
  fail "apt-get install does not wait for the dpkg lock: $(grep " install " "$work/freed.calls")"
grep -q "Could not get lock" "$work/freed.log" || fail "apt's own words about the lock were not shown"

echo "== the lists lock is held past the time allowed"
# Two seconds: the script counts whole seconds, so one could end at the first try.
install held 1000 2
[ "$status" -ne 0 ] || fail "the install succeeded with the lock held"
[ "$(updates held)" -gt 1 ] || fail "apt-get update was not tried again"
[ "$(installs held)" -eq 0 ] || fail "apt-get install ran without the package lists"

echo "== another failure of the update"
install broken 0 600 "E: The repository 'http://deb.example.invalid bookworm Release' does not have a Release file."
[ "$status" -ne 0 ] || fail "the install succeeded although the update failed"
[ "$(updates broken)" -eq 1 ] || fail "a failure that is not the lock was tried again"
[ "$(installs broken)" -eq 0 ] || fail "apt-get install ran after a failed update"
echo "install-deps.sh waits for apt's locks."
