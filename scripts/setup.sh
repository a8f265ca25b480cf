#!/usr/bin/env bash
# Installs what building and testing KARVELO needs on a Debian machine, only
# where it is missing: the compiler, CMake, GoogleTest, strace (fault
# injection), clang (the Clang build and fuzzing), groff and man (manual page
# checks), binutils (strip and objcopy for the self-check tests), lintian and
# apt (package checks), MinGW-w64 and wine (the Windows build and its tests).
set -euo pipefail

missing=()
have() { command -v "$1" >/dev/null 2>&1; }
have g++ || missing+=(g++)
have cmake || missing+=(cmake)
have make || missing+=(make)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
have strace || missing+=(strace)
have clang++ || missing+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || missing+=(libclang-rt-dev)
have groff || missing+=(groff-base)
have man || missing+=(man-db)
have gzip || missing+=(gzip)
have dpkg-deb || missing+=(dpkg)
have strip && have objcopy || missing+=(binutils)
have dpkg-shlibdeps || missing+=(dpkg-dev)
have lintian || missing+=(lintian)
have x86_64-w64-mingw32-g++-posix || missing+=(g++-mingw-w64-x86-64-posix)
[ -d /usr/src/googletest ] || missing+=(googletest)   # built for the Windows tests
have wine64 || have wine || [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]} (run as root, or install them)" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
