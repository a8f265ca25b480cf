# Toolchain for 64-bit ARM Linux executables (aarch64: a Raspberry Pi 3, 4 or
# 5 on a 64-bit system) cross-built on Debian with g++-aarch64-linux-gnu, run
# under qemu-aarch64 for the tests.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KARVELO_TRIPLET aarch64-linux-gnu)
set(KARVELO_QEMU_NAMES qemu-aarch64 qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
