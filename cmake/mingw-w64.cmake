# Toolchain for 64-bit Windows executables (x86-64) cross-built on Debian with
# MinGW-w64 (g++-mingw-w64-x86-64-posix), run under wine for the tests.
# Debian's wine64 puts its loader under /usr/lib/wine; the wine package adds
# /usr/bin/wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KARVELO_MINGW x86_64-w64-mingw32)
set(KARVELO_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
