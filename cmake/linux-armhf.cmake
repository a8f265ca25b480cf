# Toolchain for 32-bit ARM Linux executables with hardware floating point
# (armhf, ARMv7: a Raspberry Pi 2 or later on a 32-bit system) cross-built on
# Debian with g++-arm-linux-gnueabihf, run under qemu-arm for the tests.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KARVELO_TRIPLET arm-linux-gnueabihf)
set(KARVELO_QEMU_NAMES qemu-arm qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
# GCC notes on every std::vector of a larger struct that its argument passing
# changed in GCC 7.1 (-Wpsabi); it matters only when linking with code built
# by an older GCC, which a build of this project never does.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
