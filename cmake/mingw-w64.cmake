# Toolchain for Windows executables cross-built on Debian with MinGW-w64
# (g++-mingw-w64-x86-64-posix: x86_64-w64-mingw32, POSIX threads). Programs
# built for the target run on this machine under wine, which CTest and the
# build steps use as the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KARVELO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KARVELO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KARVELO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KARVELO_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KARVELO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's wine64 puts its loader under /usr/lib/wine; the wine package adds
# /usr/bin/wine. WINEDEBUG=-all keeps wine's own notes off standard error.
find_program(KARVELO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KARVELO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND};-E;env;WINEDEBUG=-all;${KARVELO_WINE})
endif()
