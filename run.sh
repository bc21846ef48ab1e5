#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/, starts Scrubwell
# (on a machine without a desktop session it stops after the build and says so).
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/install-deps.sh
source scripts/install-deps.sh
scrubwell_install_missing

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target scrubwell scrubwell-batch
# Without a display Qt can only abort; the build is still of use.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built, but the Scrubwell window needs a desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set):" \
    "clean world files here with build/src/batch/scrubwell-batch, or run the window on a virtual display with" \
    "xvfb-run ./run.sh."
  exit 0
fi
exec build/src/scrubwell "$@"
