#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/, starts Scrubwell.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/install-deps.sh
source scripts/install-deps.sh
scrubwell_install_missing

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target scrubwell scrubwell-batch
exec build/src/scrubwell "$@"
