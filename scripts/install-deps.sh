# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Safe to run again; asks apt only when something is missing.

scrubwell_packages=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth time valgrind x11-utils
  dpkg-dev desktop-file-utils appstream groff-base file
  g++-mingw-w64-x86-64-posix wine wine64
)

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
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
