#!/usr/bin/env bash
# Installs, on a Debian 12 machine and only where it is missing, what building
# and testing KARVELO needs. Two sizes:
#   scripts/setup.sh         the compiler, CMake, GoogleTest and strace (the
#                            fault tests of the test preset): enough for the
#                            demo and `cmake --workflow --preset test`;
#   scripts/setup.sh --all   besides, what .ci/run needs: clang and its
#                            fuzzing runtime, groff and man, dpkg-dev, lintian
#                            and hardening-check, MinGW-w64 (64- and 32-bit)
#                            with the GoogleTest sources, wine (with its
#                            32-bit part), DOSBox and nasm; and for the
#                            Raspberry Pi builds Debian's arm64 and armhf
#                            cross compilers, qemu-user and the two
#                            architectures' C and C++ run-time libraries
#                            (multiarch packages, for the tests under qemu).
# The package manager's output goes to a log file, printed only on failure.
set -euo pipefail

usage() { echo "usage: scripts/setup.sh [--all]"; }
all=0
case "${1:-}" in
  "") ;;
  --all) all=1 ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac

missing=()
have() { command -v "$1" >/dev/null 2>&1; }
installed() { dpkg-query -W -f '${Status}' "$1" 2>/dev/null | grep -q ' installed$'; }

have g++ || missing+=(g++)
have cmake || missing+=(cmake)
have make || missing+=(make)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
# Debian's GTest CMake files name GMock's targets too: without them
# find_package(GTest) fails.
[ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
have strace || missing+=(strace)   # fault tests (they skip without it)
have strip && have objcopy || missing+=(binutils)   # self-check tests strip karvelo
have gzip || missing+=(gzip)       # manual pages, compressed at build time

# Foreign architectures (dpkg --add-architecture) that the packages need.
foreign=()
need_arch() {
  dpkg --print-foreign-architectures | grep -qx "$1" || foreign+=("$1")
}
if [ "$all" = 1 ]; then
  have clang++ || missing+=(clang)
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    missing+=(libclang-rt-dev)
  have groff || missing+=(groff-base)
  have man || missing+=(man-db)
  have dpkg-shlibdeps || missing+=(dpkg-dev)
  have lintian || missing+=(lintian)
  have hardening-check || missing+=(devscripts)
  have x86_64-w64-mingw32-g++-posix || missing+=(g++-mingw-w64-x86-64-posix)
  have i686-w64-mingw32-g++-posix || missing+=(g++-mingw-w64-i686-posix)
  [ -d /usr/src/googletest ] || missing+=(googletest)   # built for the Windows tests
  [ -x /usr/lib/wine/wine64 ] || missing+=(wine64)
  have wine || missing+=(wine)
  # Debian 12's wine runs 32-bit Windows programs through its i386 part only.
  if ! installed wine32:i386; then
    missing+=(wine32:i386)
    need_arch i386
  fi
  have dosbox || missing+=(dosbox)
  have nasm || missing+=(nasm)
  # The Raspberry Pi builds: cross compilers and their binutils, qemu-user,
  # and the target's libraries where its dynamic loader finds them.
  have aarch64-linux-gnu-g++ || missing+=(g++-aarch64-linux-gnu)
  have arm-linux-gnueabihf-g++ || missing+=(g++-arm-linux-gnueabihf)
  have qemu-aarch64 && have qemu-arm || missing+=(qemu-user)
  have dpkg-architecture || missing+=(dpkg-dev)   # the package's architecture
  for arch in arm64 armhf; do
    wanted=0
    for lib in libc6 libstdc++6 libgcc-s1; do
      installed "$lib:$arch" || { missing+=("$lib:$arch"); wanted=1; }
    done
    [ "$wanted" = 0 ] || need_arch "$arch"
  done
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: everything needed is installed"
  exit 0
fi

# dpkg-dev may be named twice (dpkg-shlibdeps, dpkg-architecture).
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ ${#foreign[@]} -gt 0 ]; then
  adds=""
  for arch in "${foreign[@]}"; do adds+="dpkg --add-architecture $arch && "; done
  install_line="${adds}apt-get update && $install_line"
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing ${missing[*]}; as root, run: $install_line" >&2
  exit 1
fi

log="${TMPDIR:-/tmp}/karvelo-setup.log"
echo "setup: installing ${missing[*]} (log: $log)"
export DEBIAN_FRONTEND=noninteractive
if ! {
  for arch in "${foreign[@]}"; do dpkg --add-architecture "$arch"; done
  apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: the installation failed (above, and in $log)" >&2
  exit 1
fi
