#!/usr/bin/env bash
# Packaging checks of a cross build (linux-arm64, linux-armhf), run after its
# workflow preset: its Debian package is named and marked for the target's
# architecture, holds the target's own executables, stripped and hardened,
# and KARVELO.COM, the same DOS program as the native build's; it depends on
# versions of the C and C++ run-time libraries and passes lintian without an
# error, a warning or a hardening tag; and its programs, run under the
# build's emulator (qemu-user), pass their self-check and print what the
# native build's programs print.
#   .ci/cross-package-check.sh BUILD_DIR ARCH
# ARCH is Debian's name of the target (arm64, armhf). The native build to
# compare with is build/ (KARVELO_NATIVE_BUILD_DIR), made by the test preset.
set -euo pipefail
cd "$(dirname "$0")/.."
# The bytes compared below are the programs' code page 437: in a UTF-8 locale
# they would come out transcoded.
export LC_ALL=C

if [ $# -ne 2 ]; then
  echo "usage: .ci/cross-package-check.sh BUILD_DIR ARCH" >&2
  exit 2
fi
build=$1
arch=$2
native=${KARVELO_NATIVE_BUILD_DIR:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "cross-package-check ($arch): $*" >&2
  exit 1
}

case "$arch" in
  arm64) machine=AArch64 class=ELF64 ;;
  armhf) machine=ARM class=ELF32 ;;
  *) fail "no ELF machine known for $arch" ;;
esac

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
[ -x "$native/karvelo" ] || fail "$native/karvelo is missing: run the test preset first"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
qemu=$(cached KARVELO_QEMU)
[ -n "$qemu" ] && [ -x "$qemu" ] || fail "the build names no emulator (install qemu-user)"
# The target's objdump, for hardening-check's disassembly.
objcopy=$(cached CMAKE_OBJCOPY)
mkdir -p "$tmp/tools"
ln -s "$(command -v "${objcopy%objcopy}objdump")" "$tmp/tools/objdump" ||
  fail "the target's objdump (${objcopy%objcopy}objdump) is missing"

cmake --build "$build" -j8 >/dev/null
version=$(cached CMAKE_PROJECT_VERSION)
rm -f "$build"/karvelo_*.deb
if ! out=$(cd "$build" && cpack -G DEB 2>&1); then
  printf '%s\n' "$out" >&2
  fail "cpack -G DEB failed in $build"
fi
deb="$build/karvelo_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"

# 1. The control fields.
[ "$(dpkg-deb -f "$deb" Package)" = karvelo ] || fail "package name is not karvelo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] ||
  fail "package architecture is $(dpkg-deb -f "$deb" Architecture), not $arch"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libgcc-s1; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' |
    awk -v want="$lib (>= " 'index($0, want) == 1 { found = 1 } END { exit !found }' ||
    fail "package does not depend on a version of $lib: $depends"
done
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' >&2; then
  fail "package holds files outside /usr"
fi

# 2. The executables: the target's, stripped, hardened.
dpkg-deb -x "$deb" "$tmp/deb"
bin="$tmp/deb/usr/bin"
for exe in karvelo karvelo-view karvelo-check karvelo-bridge; do
  [ -f "$bin/$exe" ] || fail "the package lacks /usr/bin/$exe"
done
for exe in "$bin"/*; do
  name=$(basename "$exe")
  header=$(readelf -h "$exe") || fail "$name is not an ELF file"
  printf '%s\n' "$header" | grep -q "Class: *$class\$" || fail "$name is not $class"
  printf '%s\n' "$header" | grep -q "Machine: *$machine\$" || fail "$name is not built for $machine"
  ! readelf -SW "$exe" | grep -q ' \.symtab ' || fail "the packaged $name is not stripped"
  # The control-flow check is x86's (IBT, SHSTK) and left out as for the
  # native package; hardening-check recognises stack-clash probes of x86
  # only, and answers "unknown" elsewhere without failing.
  PATH="$tmp/tools:$PATH" hardening-check --nocfprotection "$exe" >"$tmp/hardening.out" 2>&1 || {
    cat "$tmp/hardening.out" >&2
    fail "hardening-check: the packaged $name is not hardened"
  }
done
if [ "$arch" = armhf ]; then
  readelf -A "$bin/karvelo" | grep -q 'Tag_ABI_VFP_args: VFP registers' ||
    fail "karvelo does not pass floating-point arguments in VFP registers (not armhf)"
fi

# 3. KARVELO.COM, the same DOS program whatever the host.
com="$tmp/deb/usr/share/karvelo/dos/KARVELO.COM"
[ -f "$com" ] || fail "the package lacks /usr/share/karvelo/dos/KARVELO.COM"
[ -f "$native/dos/KARVELO.COM" ] || fail "$native/dos/KARVELO.COM is missing: the native build needs nasm"
cmp -s "$com" "$native/dos/KARVELO.COM" || fail "KARVELO.COM differs from the native build's"

# 4. The packaged programs under the emulator: the errorlevel list as the
# native karvelo prints it, the banner and usage after the self-check of a
# stripped executable, and the other programs' usage answers.
# run_status OUT PROGRAM ARGS...: status of the run, output in OUT.out/.err.
run_status() {
  local out=$1 status=0
  shift
  "$@" >"$out.out" 2>"$out.err" </dev/null || status=$?
  echo "$status"
}
[ "$(run_status "$tmp/native" "$native/karvelo" '?')" = 255 ] || fail "the native karvelo ? did not answer 255"
[ "$(run_status "$tmp/target" "$qemu" "$bin/karvelo" '?')" = 255 ] || fail "karvelo ? did not answer 255"
cmp -s "$tmp/target.out" "$tmp/native.out" || fail "karvelo ? prints otherwise than the native karvelo"
[ ! -s "$tmp/target.err" ] || fail "karvelo ? wrote to standard error: $(cat "$tmp/target.err")"
[ "$(run_status "$tmp/usage" "$qemu" "$bin/karvelo")" = 255 ] || fail "karvelo without arguments did not answer 255"
head -c 18 "$tmp/usage.out" | cmp -s - <(printf '\xfe KARVELO Ver %s' "$version") ||
  fail "the packaged karvelo did not print its banner (self-check failed?)"
[ "$(run_status "$tmp/view" "$qemu" "$bin/karvelo-view" -h)" = 0 ] || fail "karvelo-view -h failed"
[ "$(run_status "$tmp/check" "$qemu" "$bin/karvelo-check")" = 3 ] ||
  fail "karvelo-check without arguments did not answer 3"

# 5. lintian: no error or warning, and no informational tag about hardening.
lintian_status=0
lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
lintian_out=$(printf '%s\n' "$lintian_out" | grep -vx 'running with root privileges is not recommended!' || true)
[ "$lintian_status" = 0 ] && [ -z "$lintian_out" ] ||
  fail "lintian on $deb: ${lintian_out:-status $lintian_status}"
lintian_info=$(lintian --display-info --info "$deb" 2>&1 || true)
if printf '%s\n' "$lintian_info" | grep -E '^[EWI]: .*hardening-' >&2; then
  fail "lintian --info reports hardening tags on $deb"
fi

echo "cross-package-check: $(basename "$deb") passed"
