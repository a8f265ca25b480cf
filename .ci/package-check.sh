#!/usr/bin/env bash
# Packaging checks on the build/ tree: the manual pages render without a
# warning, a staged install holds every file and runs, the Debian package
# carries the executables unchanged, installs with dpkg -i, runs from
# /usr/bin and removes cleanly. Safe to run again: a stale install of the
# package is removed first, and the package is removed again on every exit.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KARVELO_BUILD_DIR:-build}
tmp=$(mktemp -d)
installed_by_us=0

fail() {
  echo "package-check: $*" >&2
  exit 1
}

cleanup() {
  if [ "$installed_by_us" = 1 ] && dpkg -s karvelo >/dev/null 2>&1; then
    dpkg --purge karvelo >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# The French errorlevel list in code page 437, as `karvelo ?` prints it.
printf '%b' \
  '-1   : Erreur syst\x8ame. Voir le fichier de log syst\x8ame\n' \
  ' 0   : Pas d'"'"'erreur d\x82tect\x82e, le move s'"'"'est bien pass\x82\n' \
  '10   : Le fichier n'"'"'a pas \x82t\x82 trouv\x82 dans la filelist de l'"'"'area\n' \
  '11   : Un des r\x82pertoire sp\x82cifi\x82 n'"'"'existe pas\n' \
  '12   : Interdit de faire un move depuis le r\x82pertoire sp\x82cifi\x82\n' \
  '13   : Interdit de faire un move vers le r\x82pertoire sp\x82cifi\x82\n' \
  >"$tmp/errorlevels.expected"

# check_errorlevels EXE: `EXE ?` prints exactly the French list, status 255.
check_errorlevels() {
  local status=0
  "$1" '?' >"$tmp/errorlevels.out" 2>"$tmp/errorlevels.err" || status=$?
  [ "$status" = 255 ] || fail "$1 ? ended with status $status, not 255"
  cmp -s "$tmp/errorlevels.out" "$tmp/errorlevels.expected" ||
    fail "$1 ? did not print the French errorlevel list"
  [ ! -s "$tmp/errorlevels.err" ] || fail "$1 ? wrote to standard error"
}

# check_runs EXE: the executable passes its self-check, so that without
# arguments it prints the banner and the usage text (status 255).
check_runs() {
  local status=0
  "$1" >"$tmp/usage.out" 2>&1 || status=$?
  [ "$status" = 255 ] || fail "$1 without arguments ended with status $status, not 255"
  head -c 18 "$tmp/usage.out" | cmp -s - <(printf '\xfe KARVELO Ver 1.02') ||
    fail "$1 did not print its banner (self-check failed?)"
}

# 1. Manual pages: no roff warning, ASCII only, and man renders them.
for page in doc/karvelo.1 doc/karvelo-view.1; do
  [ -f "$page" ] || fail "$page is missing"
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warnings on $page: $warnings"
  if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page" >&2; then
    fail "$page holds bytes outside ASCII"
  fi
  rendered=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$rendered" ] || fail "man -l warnings on $page: $rendered"
done

# 2. The build tree is current (the manual pages are made at build time).
cmake --build "$build" --target karvelo karvelo_view karvelo_man >/dev/null

# 3. Staged install.
stage="$tmp/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
for f in bin/karvelo bin/karvelo-view share/man/man1/karvelo.1.gz \
         share/man/man1/karvelo-view.1.gz \
         share/doc/karvelo/examples/karvelo-en.cfg share/doc/karvelo/examples/karvelo-fr.cfg \
         share/doc/karvelo/examples/systemd/karvelo-scan.service \
         share/doc/karvelo/examples/systemd/karvelo-scan.timer \
         share/doc/karvelo/examples/cron/karvelo; do
  [ -f "$stage/$f" ] || fail "staged install lacks $f"
done
for lang in en fr; do
  count=$(find "$stage/share/doc/karvelo/examples/templates/$lang" -type f 2>/dev/null | wc -l)
  [ "$count" -ge 6 ] || fail "staged install holds $count templates in $lang, not 6"
done
cmp -s "$build/karvelo" "$stage/bin/karvelo" || fail "the installed karvelo differs from the built one"
cmp -s "$build/karvelo-view" "$stage/bin/karvelo-view" || fail "the installed karvelo-view differs"
gzip -t "$stage/share/man/man1/karvelo.1.gz" || fail "karvelo.1.gz is not a valid gzip file"
gzip -dc "$stage/share/man/man1/karvelo.1.gz" | cmp -s - doc/karvelo.1 ||
  fail "karvelo.1.gz does not hold doc/karvelo.1"
check_errorlevels "$stage/bin/karvelo"
check_runs "$stage/bin/karvelo"
"$stage/bin/karvelo-view" -h >/dev/null || fail "karvelo-view -h failed"

# 4. The Debian package.
rm -f "$build"/karvelo_*.deb
if ! cpack_out=$(cd "$build" && cpack -G DEB 2>&1); then
  printf '%s\n' "$cpack_out" >&2
  fail "cpack -G DEB failed"
fi
deb=$(ls "$build"/karvelo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no karvelo_*.deb"
[ "$(dpkg-deb -f "$deb" Package)" = karvelo ] || fail "package name is not karvelo"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "package architecture is not $(dpkg --print-architecture)"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "KARVELO developers <karvelo@localhost>" ] ||
  fail "unexpected maintainer"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "package does not depend on libc6"
dpkg-deb -x "$deb" "$tmp/deb"
cmp -s "$build/karvelo" "$tmp/deb/usr/bin/karvelo" || fail "the packaged karvelo differs from the built one"
cmp -s "$build/karvelo-view" "$tmp/deb/usr/bin/karvelo-view" || fail "the packaged karvelo-view differs"
[ -f "$tmp/deb/usr/share/man/man1/karvelo.1.gz" ] || fail "package lacks the manual page"
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' >&2; then
  fail "package holds files outside /usr"
fi

if [ "$(id -u)" != 0 ]; then
  echo "package-check: not root, dpkg -i and dpkg -r skipped"
  echo "package-check: passed (without installing the package)"
  exit 0
fi

# 5. Install, run, remove.
if dpkg -s karvelo >/dev/null 2>&1; then
  dpkg --purge karvelo >/dev/null
fi
installed_by_us=1
dpkg -i "$deb" >/dev/null || fail "dpkg -i $deb failed"
dpkg -L karvelo | while read -r path; do
  [ -d "$path" ] || printf '%s\n' "$path"
done >"$tmp/package.files"
grep -qx /usr/bin/karvelo "$tmp/package.files" || fail "dpkg -L does not list /usr/bin/karvelo"
cmp -s "$build/karvelo" /usr/bin/karvelo || fail "/usr/bin/karvelo differs from the built one"
check_errorlevels /usr/bin/karvelo
check_runs /usr/bin/karvelo
(cd / && PATH=/usr/bin:/bin check_runs karvelo)   # found through PATH, checksum still read
/usr/bin/karvelo-view -h >/dev/null || fail "/usr/bin/karvelo-view -h failed"
# A dpkg path-exclude for manual pages (minimal images) leaves none to find.
if [ -f /usr/share/man/man1/karvelo.1.gz ]; then
  man -w karvelo >/dev/null 2>&1 || fail "man does not find the installed karvelo(1)"
fi
dpkg -r karvelo >/dev/null || fail "dpkg -r karvelo failed"
installed_by_us=0
while read -r path; do
  [ ! -e "$path" ] || fail "$path is still there after dpkg -r karvelo"
done <"$tmp/package.files"
[ ! -e /usr/share/doc/karvelo ] || fail "/usr/share/doc/karvelo is still there after dpkg -r"
dpkg --purge karvelo >/dev/null 2>&1 || true

echo "package-check: passed"
