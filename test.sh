#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build
# (engine, batch, window tests offscreen and one under Xvfb), all of them
# again under AddressSanitizer and UndefinedBehaviorSanitizer, the engine and
# batch tests under ThreadSanitizer, a short run of each fuzz target, and
# the Windows build of the engine and the batch front end with their tests
# under Wine. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=scripts/install-deps.sh
source scripts/install-deps.sh
scrubwell_install_missing

jobs=$(nproc)
fuzz_seconds=${SCRUBWELL_FUZZ_SECONDS:-20}

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSCRUBWELL_WERROR=ON
cmake --build build -j"$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")

echo "== Engine, batch and window tests with AddressSanitizer and UndefinedBehaviorSanitizer"
# The window runs the engine inside its event pump, where Exit closes files.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DSCRUBWELL_WERROR=ON \
  -DSCRUBWELL_SANITIZE=ON -DSCRUBWELL_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp" QT_QPA_PLATFORM=offscreen \
  ctest --output-on-failure -j"$jobs")

echo "== Engine and batch tests with ThreadSanitizer"
# The reading ahead runs on threads of its own.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSCRUBWELL_WERROR=ON \
  -DSCRUBWELL_TSAN=ON -DSCRUBWELL_GUI=OFF -DSCRUBWELL_BENCH=OFF
cmake --build build-tsan -j"$jobs"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs")

echo "== Fuzz smoke runs (${fuzz_seconds} s each)"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSCRUBWELL_FUZZ=ON -DSCRUBWELL_GUI=OFF -DSCRUBWELL_BENCH=OFF -DSCRUBWELL_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build-fuzz -j"$jobs"
(cd build-fuzz && ctest --output-on-failure -L fuzz)

echo "== Windows build (MinGW-w64) and its tests under Wine"
# A private Wine folder, made anew for this run and removed after it.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
# The server is kept running until the end, so no test waits for it to start.
wineserver -p
wineboot --init >/dev/null 2>&1
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DSCRUBWELL_WERROR=ON
cmake --build build-windows -j"$jobs"
(cd build-windows && ctest --output-on-failure -j"$jobs")

echo "All tests passed."
