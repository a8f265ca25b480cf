#!/usr/bin/env bash
# Checks the Windows ZIP package of build-windows/: it holds the executables,
# the README, the manual pages as text, the example configurations and the
# templates; the executables import no DLL beyond Windows' own; and
# "karvelo.exe ?" from the unpacked package prints the errorlevel list.
set -euo pipefail
cd "$(dirname "$0")/.."
wine="${WINE:-$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)}"
export WINEDEBUG=-all

fail() { echo "windows-package-check: $*" >&2; exit 1; }

(cd build-windows && cpack -G ZIP) >/dev/null
zip_file="$(ls build-windows/karvelo-*-windows-x86_64.zip)"
unpacked="$(mktemp -d "${TMPDIR:-/tmp}/karvelo-zip.XXXXXX")"
trap 'rm -rf "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "$OLDPWD/$zip_file")
top="$unpacked/$(basename "$zip_file" .zip)"

for file in karvelo.exe karvelo-view.exe README.md karvelo.txt karvelo-view.txt \
  examples/karvelo-en.cfg examples/karvelo-fr.cfg examples/templates/en/NOFILE.TPL \
  examples/templates/fr/NOFILE.TPL; do
  [ -f "$top/$file" ] || fail "the package lacks $file"
done
if [ -f build-windows/karvelo-check.exe ]; then
  [ -f "$top/karvelo-check.exe" ] || fail "the package lacks karvelo-check.exe"
fi
grep -q $'\r$' "$top/karvelo.txt" || fail "karvelo.txt has no CR LF line ends"

# Windows' own DLLs: the system libraries and the C runtime that every
# Windows ships.
allowed='^(kernel32|msvcrt|advapi32|user32|ws2_32|shell32|ntdll|bcrypt)\.dll$|^api-ms-win-'
for exe in "$top"/*.exe; do
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed" || fail "$(basename "$exe") needs $dll"
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done

set +e
out="$(cd "$top" && "$wine" ./karvelo.exe '?')"
status=$?
set -e
[ "$status" -eq 255 ] || fail "karvelo.exe ? ended with status $status, not 255"
case "$out" in
  "-1   : Erreur syst"*) ;;
  *) fail "karvelo.exe ? did not print the errorlevel list: $out" ;;
esac
echo "windows-package-check: $(basename "$zip_file") is complete"
