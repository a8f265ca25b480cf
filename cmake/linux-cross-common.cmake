# What both Linux ARM toolchain files share (linux-arm64.cmake for 64-bit ARM,
# linux-armhf.cmake for 32-bit ARM with hardware floating point): Debian's
# cross compilers and binutils for KARVELO_TRIPLET, and qemu-user as the
# emulator that CTest, the build steps and the test harness run the target's
# programs with. The target's run-time libraries come from Debian's multiarch
# packages (libc6:ARCH, libstdc++6:ARCH), installed where the target's dynamic
# loader looks for them, so qemu needs no -L sysroot: host paths stay host
# paths for the programs under test.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${KARVELO_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KARVELO_TRIPLET}-g++)
# The package's executables are stripped, and the tests strip copies, with
# the target's own binutils.
set(CMAKE_STRIP ${KARVELO_TRIPLET}-strip CACHE FILEPATH "strip of the target")
set(CMAKE_OBJCOPY ${KARVELO_TRIPLET}-objcopy CACHE FILEPATH "objcopy of the target")
set(KARVELO_TARGET_TOOL_PREFIX ${KARVELO_TRIPLET}-)

set(CMAKE_FIND_ROOT_PATH /usr/${KARVELO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KARVELO_QEMU NAMES ${KARVELO_QEMU_NAMES} NO_CMAKE_FIND_ROOT_PATH)
if(KARVELO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KARVELO_QEMU})
endif()
