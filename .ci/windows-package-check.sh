#!/usr/bin/env bash
# Checks the Windows ZIP package of a Windows build directory:
#   bash .ci/windows-package-check.sh [BUILD_DIR [ARCH]]
# (default build-windows x86_64; ARCH x86_64 or i686). The ZIP unpacks
# without a folder of its own (into C:\KARVELO, as the README says) and holds
# each executable once, stripped and of the build's architecture (PE32+
# x86-64, or PE32 i386), the README, LICENSE.txt, the manual pages as text,
# the notes in doc\ that the README points to,
# the example configurations and the templates, and dos\KARVELO.COM when the
# build made one; the executables import no DLL beyond Windows' own; unpacked,
# karvelo.exe passes its self-check (it prints its banner) and "karvelo.exe ?"
# prints the errorlevel list.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"
arch="${2:-x86_64}"
# The version that the build took from project() in CMakeLists.txt.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
wine="${WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}"
export WINEDEBUG=-all

fail() { echo "windows-package-check: $*" >&2; exit 1; }
[ -n "$version" ] || fail "$build/CMakeCache.txt names no project version"

case "$arch" in
  x86_64) tools=x86_64-w64-mingw32- format='file format pei-x86-64' ;;
  i686) tools=i686-w64-mingw32- format='file format pei-i386' ;;
  *) fail "unknown architecture $arch (x86_64 or i686)" ;;
esac

rm -f "$build"/karvelo-*-windows-"$arch".zip
(cd "$build" && cpack -G ZIP) >/dev/null
zip_file="$(ls "$build"/karvelo-*-windows-"$arch".zip)"
top="$(mktemp -d "${TMPDIR:-/tmp}/karvelo-zip.XXXXXX")"
trap 'rm -rf "$top"' EXIT
(cd "$top" && cmake -E tar xf "$OLDPWD/$zip_file")

# Every executable the build made, and only those, once each.
programs=(karvelo.exe karvelo-view.exe karvelo-check.exe)
[ -f "$build/karvelo-bridge.exe" ] && programs+=(karvelo-bridge.exe)
listed="$(cd "$top" && find . -iname '*.exe' | sed 's|^\./||' | sort)"
expected="$(printf '%s\n' "${programs[@]}" | sort)"
[ "$listed" = "$expected" ] ||
  fail "the package holds the executables [$(echo $listed)], not [$(echo $expected)]"

for file in README.md LICENSE.txt karvelo.txt karvelo-view.txt karvelo-check.txt \
  examples/karvelo-en.cfg examples/karvelo-fr.cfg examples/templates/en/NOFILE.TPL \
  examples/templates/fr/NOFILE.TPL doc/bridge.md doc/journal.md doc/unattended.md doc/security.md; do
  [ -f "$top/$file" ] || fail "the package lacks $file"
done
# The DOS program, when the build made one, in dos\ and nowhere else.
if find "$build" -maxdepth 3 -iname KARVELO.COM -not -path "*/_CPack_Packages/*" | grep -q .; then
  [ -f "$top/dos/KARVELO.COM" ] || fail "the package lacks dos/KARVELO.COM"
fi
stray="$(cd "$top" && find . -iname KARVELO.COM -not -path ./dos/KARVELO.COM)"
[ -z "$stray" ] || fail "the package holds KARVELO.COM outside dos/: $stray"
grep -q $'\r$' "$top/karvelo.txt" || fail "karvelo.txt has no CR LF line ends"
tr -d '\r' <"$top/LICENSE.txt" | cmp -s - LICENSE || fail "LICENSE.txt is not the licence"
grep -q $'\r$' "$top/LICENSE.txt" || fail "LICENSE.txt has no CR LF line ends"

# Windows' own DLLs: the system libraries and the C runtime that every
# Windows ships.
allowed='^(kernel32|msvcrt|advapi32|user32|ws2_32|shell32|ntdll|bcrypt)\.dll$|^api-ms-win-'
for exe in "${programs[@]}"; do
  path="$top/$exe"
  "${tools}objdump" -f "$path" | grep -q "$format" || fail "$exe is not a ${format#file format } image"
  if "${tools}objdump" -h "$path" | grep -q ' \.debug_'; then fail "$exe is not stripped (debugging sections)"; fi
  "${tools}objdump" -t "$path" | grep -q '^\[' && fail "$exe is not stripped (symbol table)"
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed" || fail "$exe needs $dll"
  done < <("${tools}objdump" -p "$path" | sed -n 's/^\s*DLL Name: //p')
done

# run ARGS...: karvelo.exe from the unpacked package; sets out and status.
run() {
  set +e
  out="$(cd "$top" && "$wine" ./karvelo.exe "$@" 2>/dev/null)"
  status=$?
  set -e
}
run
[ "$status" -eq 255 ] || fail "karvelo.exe without arguments ended with status $status, not 255"
case "$out" in
  $'\xfe KARVELO Ver '"$version"*) ;;
  *) fail "karvelo.exe did not print its banner (self-check failed?): $out" ;;
esac
run '?'
[ "$status" -eq 255 ] || fail "karvelo.exe ? ended with status $status, not 255"
case "$out" in
  "-1   : Erreur syst"*) ;;
  *) fail "karvelo.exe ? did not print the errorlevel list: $out" ;;
esac
echo "windows-package-check: $(basename "$zip_file") is complete"
