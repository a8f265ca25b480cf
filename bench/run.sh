#!/bin/sh
# Runs KARVELO's benchmarks and prints the table: builds karvelo, the board
# generator and the runner (default preset, build/, RelWithDebInfo), generates
# the boards in a fresh directory under $TMPDIR (or /tmp), runs every case and
# removes the boards again. See bench/README.md.
#
#   bench/run.sh [--quick] [--reps N] [--build-dir DIR] [--keep]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
reps=""
build_dir=""
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1 ;;
    --reps) reps="$2"; shift ;;
    --build-dir) build_dir="$2"; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

targets="karvelo karvelo_check karvelo_make_board karvelo_bench_runner"
if [ -z "$build_dir" ]; then
  build_dir="$root/build"
  (cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default --target $targets >/dev/null)
else
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build_dir" -j8 --target $targets >/dev/null
fi
# The DOS side's row needs KARVELO.COM (built when nasm is found) and the
# bridge: built when they can be, skipped by its program otherwise.
cmake --build "$build_dir" -j8 --target karvelo_dos karvelo_bridge karvelo_bench_dos_side >/dev/null 2>&1 || true
karvelo="$build_dir/karvelo"
make_board="$build_dir/bench/karvelo_make_board"
runner="$build_dir/bench/karvelo_bench_runner"

boards=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-bench.XXXXXX")
if [ "$keep" = 0 ]; then
  trap 'rm -rf "$boards"' EXIT INT TERM
fi

if [ "$quick" = 1 ]; then
  : "${reps:=1}"
  set -- "move 1 $boards/move-1" "scan 10000 $boards/scan-10k" "mail 200 50 300 $boards/mail-200" \
         "check 1 10000 $boards/check-1"
else
  : "${reps:=11}"
  set -- "move 1 $boards/move-1" "move 10 $boards/move-10" "move 100 $boards/move-100" \
         "scan 10000 $boards/scan-10k" "scan 100000 $boards/scan-100k" \
         "scan 1000000 $boards/scan-1m" "mail 200 50 300 $boards/mail-200" \
         "mail 200 50 300 3000 $boards/mail-200-3000u" "check 100 1000000 $boards/check-100"
fi

echo "KARVELO benchmarks: $(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown)," \
     "build type $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")," \
     "$reps repetitions"
echo "boards in $boards ($(df -T "$boards" | awk 'NR==2 {print $2}'))," \
     "$(nproc) CPUs, $(uname -r)"
dirs=""
for board in "$@"; do
  # shellcheck disable=SC2086
  "$make_board" $board >&2
  dirs="$dirs ${board##* }"
done
# shellcheck disable=SC2086
"$runner" --reps "$reps" "$karvelo" $dirs
if [ -x "$build_dir/bench/karvelo_bench_dos_side" ]; then
  echo
  "$build_dir/bench/karvelo_bench_dos_side" "$reps" "$karvelo" "$build_dir/dos/KARVELO.COM" "$root"
fi
