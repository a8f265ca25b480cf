#!/usr/bin/env bash
# CI stage of the Windows builds: cross-builds the windows (x86-64) and
# windows-i686 (32-bit x86) presets with MinGW-w64, starts wine once, runs
# each build's unit tests under wine (CTest's cross-compiling emulator), then
# the end-to-end suite of the Linux build in build/ against the Windows
# executables of each, then checks both ZIP packages.
# Run after the Linux build (the test preset) has built build/.
set -euo pipefail
cd "$(dirname "$0")/.."

wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo "$(dirname "$wine")/wineserver")"
export WINEDEBUG=-all
# A prefix of this checkout's own, so that stopping its server at the end
# stops nothing that another checkout runs under wine.
export WINEPREFIX="${WINEPREFIX:-$PWD/build-wine}"

# A persistent server spares every start its set-up (it answers 2 when one
# already runs); the first start creates the prefix (several seconds), with
# its 32-bit part when wine32 is installed.
"$wineserver" -p || true
"$wine" wineboot -i
trap '"$wineserver" -k || true' EXIT

# e2e_against BUILD_DIR [CTEST_ARGS...]: the end-to-end suite of build/ run
# against the Windows executables in BUILD_DIR.
e2e_against() {
  local bin=$1
  shift
  KARVELO_TEST_RUNNER="$wine" KARVELO_TEST_BIN="$PWD/$bin" \
    ctest --test-dir build -L e2e -j8 --output-on-failure --timeout 600 --no-tests=error "$@"
}

cmake --workflow --preset windows
e2e_against build-windows
WINE="$wine" bash .ci/windows-package-check.sh build-windows x86_64

cmake --workflow --preset windows-i686
e2e_against build-windows-i686
WINE="$wine" bash .ci/windows-package-check.sh build-windows-i686 i686
echo "windows: all steps passed"
