# Toolchain for 32-bit Windows executables (i686: the x86 Windows that still
# has NTVDM) cross-built on Debian with MinGW-w64 (g++-mingw-w64-i686-posix),
# run under wine for the tests. Debian 12's wine runs them through its i386
# part (wine32:i386), which /usr/bin/wine chooses for a 32-bit program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KARVELO_MINGW i686-w64-mingw32)
set(KARVELO_WINE_NAMES wine wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
