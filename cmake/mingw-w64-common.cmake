# What both MinGW-w64 toolchain files share (mingw-w64.cmake for x86-64,
# mingw-w64-i686.cmake for 32-bit x86): Debian's POSIX-threads compilers
# (g++-mingw-w64-*-posix) for KARVELO_MINGW, their binutils, and wine as the
# emulator that CTest and the build steps run the target's programs with.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${KARVELO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KARVELO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KARVELO_MINGW}-windres)
# The package's executables are stripped with the target's own strip.
set(CMAKE_STRIP ${KARVELO_MINGW}-strip CACHE FILEPATH "strip of the target")
set(CMAKE_OBJCOPY ${KARVELO_MINGW}-objcopy CACHE FILEPATH "objcopy of the target")

set(CMAKE_FIND_ROOT_PATH /usr/${KARVELO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# wine-run.sh sets WINEDEBUG=-all (wine's own notes off standard error) and
# tries a start again when wine's launcher failed before the program ran.
find_program(KARVELO_WINE NAMES ${KARVELO_WINE_NAMES} PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KARVELO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR sh;${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${KARVELO_WINE})
endif()
