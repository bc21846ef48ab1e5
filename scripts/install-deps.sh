# shellcheck shell=bash
# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Safe to run again; asks apt only when something is missing.

scrubwell_packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth time valgrind x11-utils
  dpkg-dev desktop-file-utils appstream groff-base file lintian
  g++-mingw-w64-x86-64-posix wine wine64
)

# A fresh machine runs its first unattended upgrade soon after it boots, and
# that apt holds its locks for minutes: the install waits that long for them.
scrubwell_apt_lock_seconds=${SCRUBWELL_APT_LOCK_SECONDS:-600}
scrubwell_apt_retry_pause=${SCRUBWELL_APT_RETRY_PAUSE:-5}

# apt-get update (apt 2.6) fails at once when another apt holds the lock of
# the package lists, DPkg::Lock::Timeout or not, so it is tried again until
# the lock is free or the time is up; any other failure ends it.
scrubwell_apt_update() {
  local deadline=$((SECONDS + scrubwell_apt_lock_seconds))
  local errors status
  errors=$(mktemp)
  while true; do
    status=0
    "$@" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$scrubwell_apt_lock_seconds" update \
      2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$errors"
      return "$status"
    fi
    echo "Another apt holds the lock of the package lists; trying again in $scrubwell_apt_retry_pause s." >&2
    sleep "$scrubwell_apt_retry_pause"
  done
}

scrubwell_install_missing() {
  local missing=()
  local package
  for package in "${scrubwell_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing and sudo is not available: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  scrubwell_apt_update "${sudo[@]}" || return 1
  # The dpkg lock is one that apt-get install waits for by itself.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$scrubwell_apt_lock_seconds" \
    install -y --no-install-recommends "${missing[@]}"
}
