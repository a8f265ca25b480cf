#!/usr/bin/env bash
# CI stage of the Windows build: cross-builds the windows preset with
# MinGW-w64, starts wine once, runs the unit tests under wine (CTest's
# cross-compiling emulator), then the end-to-end suite of the Linux build in
# build/ against the Windows executables, then checks the ZIP package.
# Run after the Linux build (the test preset) has built build/.
set -euo pipefail
cd "$(dirname "$0")/.."

wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo "$(dirname "$wine")/wineserver")"
export WINEDEBUG=-all

# A persistent server spares every start its set-up (it answers 2 when one
# already runs); the first start creates the prefix (several seconds).
"$wineserver" -p || true
"$wine" wineboot -i
trap '"$wineserver" -k || true' EXIT

cmake --workflow --preset windows

KARVELO_TEST_RUNNER="$wine" KARVELO_TEST_BIN="$PWD/build-windows" \
  ctest --test-dir build -L e2e -j8 --output-on-failure --timeout 600 --no-tests=error

WINE="$wine" bash .ci/windows-package-check.sh
echo "windows: all steps passed"
