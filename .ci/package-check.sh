#!/usr/bin/env bash
# Packaging checks on the build/ tree: the manual pages render without a
# warning; a staged install holds every file and runs, also stripped; the
# Debian package holds stripped and hardened executables that pass their
# self-check, a changelog, the README and the demo board, and a
# machine-readable copyright file with the MIT (Expat) licence, names its
# programs in its description, passes lintian without an error, a
# warning or a hardening tag, and is byte for byte the same when built again
# from another directory; as root, apt-get installs it with its dependencies, it
# runs from /usr/bin, and it is removed and purged cleanly. Safe to run
# again: a stale install of the package is purged first, and the package is
# purged again on every exit.
set -euo pipefail
cd "$(dirname "$0")/.."
# The bytes compared below are the programs' code page 437: in a UTF-8 locale
# they would come out transcoded.
export LC_ALL=C

build=${KARVELO_BUILD_DIR:-build}
# The version that the build took from project() in CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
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
[ -n "$version" ] || fail "$build/CMakeCache.txt names no project version"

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
  local banner=$'\xfe KARVELO Ver '"$version"
  head -c ${#banner} "$tmp/usage.out" | cmp -s - <(printf '%s' "$banner") ||
    fail "$1 did not print its banner (self-check failed?)"
}

# 1. Manual pages, every one in doc/: no roff warning, ASCII only, and man
# renders them.
pages=(doc/*.1)
for must in doc/karvelo.1 doc/karvelo-view.1 doc/karvelo-check.1; do
  [ -f "$must" ] || fail "$must is missing"
done
for page in "${pages[@]}"; do
  warnings=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warnings on $page: $warnings"
  if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page" >&2; then
    fail "$page holds bytes outside ASCII"
  fi
  rendered=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$rendered" ] || fail "man -l warnings on $page: $rendered"
done

# 2. The build tree is current (the manual pages are made at build time).
cmake --build "$build" -j8 >/dev/null

# check_installed ROOT: ROOT (a prefix) holds the executables, every manual
# page of doc/, the changelog, the copyright file and the examples.
check_installed() {
  local root=$1 f page lang count
  for f in bin/karvelo bin/karvelo-view bin/karvelo-check share/doc/karvelo/copyright \
           share/doc/karvelo/changelog.gz share/doc/karvelo/README.md \
           share/doc/karvelo/examples/board/BBS/AREAS.DAT \
           share/doc/karvelo/examples/board/BBS/MSGS/MAIN.MSG \
           share/doc/karvelo/examples/karvelo-en.cfg share/doc/karvelo/examples/karvelo-fr.cfg \
           share/doc/karvelo/examples/systemd/karvelo-scan.service \
           share/doc/karvelo/examples/systemd/karvelo-scan.timer \
           share/doc/karvelo/examples/cron/karvelo; do
    [ -f "$root/$f" ] || fail "$root lacks $f"
  done
  for page in "${pages[@]}"; do
    f="$root/share/man/man1/$(basename "$page").gz"
    gzip -t "$f" 2>/dev/null || fail "$f is missing or not a valid gzip file"
    gzip -dc "$f" | cmp -s - "$page" || fail "$f does not hold $page"
  done
  gzip -dc "$root/share/doc/karvelo/changelog.gz" | cmp -s - doc/changelog ||
    fail "$root/share/doc/karvelo/changelog.gz does not hold doc/changelog"
  for lang in en fr; do
    count=$(find "$root/share/doc/karvelo/examples/templates/$lang" -type f 2>/dev/null | wc -l)
    [ "$count" -ge 6 ] || fail "$root holds $count templates in $lang, not 6"
  done
}

# check_licence_text FILE: FILE holds "License: Expat" and, line by line, the
# permission notice and disclaimer of LICENSE.
check_licence_text() {
  local line
  grep -qx 'License: Expat' "$1" || fail "$1 does not name the Expat (MIT) licence"
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -qxF -- " $line" "$1" || fail "$1 lacks the licence line: $line"
  done < <(sed -n '/^Permission is hereby granted/,$p' LICENSE)
}

# has_symbols EXE: the executable still carries its symbol table.
has_symbols() {
  readelf -SW "$1" | grep -q ' \.symtab '
}

# 3. Staged installs: as built, and stripped as `cmake --install --strip` does.
stage="$tmp/stage"
cmake --install "$build" --prefix "$stage" >/dev/null
check_installed "$stage"
cmp -s "$build/karvelo" "$stage/bin/karvelo" || fail "the installed karvelo differs from the built one"
cmp -s "$build/karvelo-view" "$stage/bin/karvelo-view" || fail "the installed karvelo-view differs"
cmp -s "$build/karvelo-check" "$stage/bin/karvelo-check" || fail "the installed karvelo-check differs"
check_errorlevels "$stage/bin/karvelo"
check_runs "$stage/bin/karvelo"
"$stage/bin/karvelo-view" -h >/dev/null || fail "karvelo-view -h failed"
# With no arguments karvelo-check prints its usage and answers 3.
set +e; "$stage/bin/karvelo-check" >/dev/null 2>&1; rc=$?; set -e
[ "$rc" -eq 3 ] || fail "karvelo-check without arguments answered $rc, not 3"
stripped="$tmp/stripped"
cmake --install "$build" --prefix "$stripped" --strip >/dev/null
! has_symbols "$stripped/bin/karvelo" || fail "cmake --install --strip left karvelo's symbols"
check_runs "$stripped/bin/karvelo"

# 4. The Debian package.
# make_package DIR: builds the package in the build tree DIR; prints its path.
make_package() {
  local out deb
  rm -f "$1"/karvelo_*.deb
  if ! out=$(cd "$1" && cpack -G DEB 2>&1); then
    printf '%s\n' "$out" >&2
    fail "cpack -G DEB failed in $1"
  fi
  deb=$(ls "$1"/karvelo_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "cpack made no karvelo_*.deb in $1"
  printf '%s\n' "$deb"
}
deb=$(make_package "$build")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
maintainer=$(sed -n 's/^KARVELO_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Package)" = karvelo ] || fail "package name is not karvelo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "package architecture is not $(dpkg --print-architecture)"
[ -n "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "the maintainer is not KARVELO_MAINTAINER ($maintainer)"
case "$maintainer" in
  *@localhost*|*.localdomain*|*'<>'*) fail "maintainer address $maintainer is not a real one" ;;
esac
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libgcc-s1; do
  printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//' |
    awk -v want="$lib (>= " 'index($0, want) == 1 { found = 1 } END { exit !found }' ||
    fail "package does not depend on a version of $lib: $depends"
done
head -n 1 doc/changelog | grep -qF "karvelo ($version) " ||
  fail "doc/changelog does not start with version $version"
dpkg-deb -x "$deb" "$tmp/deb"
check_installed "$tmp/deb/usr"
for exe in karvelo karvelo-view karvelo-check; do
  ! has_symbols "$tmp/deb/usr/bin/$exe" || fail "the packaged $exe is not stripped"
done
check_errorlevels "$tmp/deb/usr/bin/karvelo"
check_runs "$tmp/deb/usr/bin/karvelo"
head -n 1 "$tmp/deb/usr/share/doc/karvelo/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
check_licence_text "$tmp/deb/usr/share/doc/karvelo/copyright"
description=$(dpkg-deb -f "$deb" Description)
# Each program of the package by its name.
for program in $(ls "$tmp/deb/usr/bin"); do
  printf '%s\n' "$description" | grep -qw -- "$program" ||
    fail "the package's description does not name $program"
done
# Hardened as Debian builds: PIE, stack protector, fortified functions,
# read-only relocations bound at start-up. The control-flow check is left
# out: Debian 12's C start files (Scrt1.o, crti.o) carry no CET marker, so
# no executable linked on it can be marked, whatever it was compiled with.
for exe in "$tmp/deb/usr/bin/"*; do
  hardening-check --nocfprotection "$exe" >"$tmp/hardening.out" 2>&1 || {
    cat "$tmp/hardening.out" >&2
    fail "hardening-check: the packaged $(basename "$exe") is not hardened"
  }
done
if dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' >&2; then
  fail "package holds files outside /usr"
fi
lintian_status=0
lintian_out=$(lintian --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
lintian_out=$(printf '%s\n' "$lintian_out" | grep -vx 'running with root privileges is not recommended!' || true)
[ "$lintian_status" = 0 ] && [ -z "$lintian_out" ] ||
  fail "lintian on $deb: ${lintian_out:-status $lintian_status}"
# Informational tags too: none of them may be about hardening.
lintian_info=$(lintian --display-info --info "$deb" 2>&1 || true)
if printf '%s\n' "$lintian_info" | grep -E '^[EWI]: .*hardening-' >&2; then
  fail "lintian --info reports hardening tags on $deb"
fi

# 5. Reproducible: one commit built twice, from two copies of the tree at
# different paths, with SOURCE_DATE_EPOCH set, gives the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1700000000)}
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
git rev-parse --git-dir >/dev/null 2>&1 || fail "the reproducibility check needs a git checkout"
repro=()
for place in one "two/at/another/depth"; do
  src="$tmp/repro/$place/karvelo"
  mkdir -p "$src"
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"
  cmake -S "$src" -B "$src-build" -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" \
    -DKARVELO_TESTS=OFF >/dev/null || fail "configuring the copy in $src failed"
  cmake --build "$src-build" -j8 >/dev/null || fail "building the copy in $src failed"
  repro+=("$src-build")
done
for f in karvelo karvelo-view karvelo-check karvelo-bridge; do
  [ -f "${repro[0]}/$f" ] || continue
  cmp -s "${repro[0]}/$f" "${repro[1]}/$f" || fail "two builds of $f differ"
done
deb1=$(make_package "${repro[0]}")
deb2=$(make_package "${repro[1]}")
cmp -s "$deb1" "$deb2" || fail "two builds of the package differ"
unset SOURCE_DATE_EPOCH

if [ "$(id -u)" != 0 ]; then
  echo "package-check: not root, apt-get install, dpkg -r and dpkg --purge skipped"
  echo "package-check: passed (without installing the package)"
  exit 0
fi

# 6. Install with apt-get (which fetches what Depends names when it is
# missing), run, remove, purge.
if dpkg -s karvelo >/dev/null 2>&1; then
  dpkg --purge karvelo >/dev/null
fi
installed_by_us=1
install_package() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$(realpath "$deb")" \
    >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log" >&2; fail "apt-get install $deb failed"; }
}
install_package
dpkg -L karvelo | while read -r path; do
  [ -d "$path" ] || printf '%s\n' "$path"
done >"$tmp/package.files"
grep -qx /usr/bin/karvelo "$tmp/package.files" || fail "dpkg -L does not list /usr/bin/karvelo"
cmp -s "$tmp/deb/usr/bin/karvelo" /usr/bin/karvelo || fail "/usr/bin/karvelo differs from the packaged one"
check_errorlevels /usr/bin/karvelo
check_runs /usr/bin/karvelo
(cd / && PATH=/usr/bin:/bin check_runs karvelo)   # found through PATH, self-check still reads its file
/usr/bin/karvelo-view -h >/dev/null || fail "/usr/bin/karvelo-view -h failed"
# A dpkg path-exclude for manual pages (minimal images) leaves none to find.
if [ -f /usr/share/man/man1/karvelo.1.gz ]; then
  man -w karvelo >/dev/null 2>&1 || fail "man does not find the installed karvelo(1)"
fi
# check_gone WHAT: no file of the package is left, nor its documentation.
check_gone() {
  while read -r path; do
    [ ! -e "$path" ] || fail "$path is still there after $1"
  done <"$tmp/package.files"
  [ ! -e /usr/share/doc/karvelo ] || fail "/usr/share/doc/karvelo is still there after $1"
}
dpkg -r karvelo >/dev/null || fail "dpkg -r karvelo failed"
check_gone "dpkg -r karvelo"
install_package   # again, to purge it from the installed state
dpkg --purge karvelo >/dev/null || fail "dpkg --purge karvelo failed"
installed_by_us=0
check_gone "dpkg --purge karvelo"
status=$(dpkg-query -W -f '${db:Status-Status}' karvelo 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] ||
  fail "dpkg still knows karvelo after the purge (status $status)"

echo "package-check: passed"
