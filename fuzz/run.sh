#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ (clang, sanitizers) and runs each one,
# all in parallel, on a copy of its seed corpus under fuzz/corpus-run/.
#   fuzz/run.sh --ci            about 20 seconds per target; fails on any crash
#   fuzz/run.sh --seconds N     N seconds per target
#   fuzz/run.sh ... TARGET...   only the named targets (config, scan, ...)
# Prints each target's executions and coverage from libFuzzer's final line.
# Crashing inputs are kept as fuzz/corpus-run/<stamp>/<target>/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=20
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=20 ;;
    --seconds) seconds="$2"; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ ${#targets[@]} -eq 0 ]; then
  targets=(config area_list file_lists scan template request exe_layout journal spool)
fi

build="${KARVELO_FUZZ_BUILD:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKARVELO_FUZZ=ON \
  -DKARVELO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j8 --target fuzz_all >"$build.build.log" 2>&1 \
  || { tail -50 "$build.build.log"; exit 1; }

# The longest input of each target: room for several windows of a file list,
# a base with a 255-block message, a template past the reply limit.
max_len() {
  case "$1" in
    config|area_list) echo 12000 ;;
    file_lists) echo 20000 ;;
    scan) echo 48000 ;;
    template|request) echo 16000 ;;
    exe_layout) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# The targets change into a directory of their own: every path given to
# libFuzzer is absolute.
run="$root/fuzz/corpus-run/$(date +%Y%m%d-%H%M%S)-$$"
mkdir -p "$run"
pids=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "fuzz: no target $t" >&2; exit 1; }
  mkdir -p "$run/$t/corpus"
  cp "$root/fuzz/corpus/$t/"* "$run/$t/corpus/" 2>/dev/null || true
  "$exe" "$run/$t/corpus" -max_total_time="$seconds" -max_len="$(max_len "$t")" \
    -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$run/$t/" >"$run/$t/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  final=$(grep -E '^#[0-9]+' "$run/$t/log" | tail -1 || true)
  execs=$(printf '%s\n' "$final" | sed -n 's/^#\([0-9]*\).*/\1/p')
  cov=$(printf '%s\n' "$final" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(printf '%s\n' "$final" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  crashes=$(find "$run/$t" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  printf 'fuzz %-10s executions %-10s cov: %-6s ft: %-6s status %s, %s crash file(s)\n' \
    "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$status" "$crashes"
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    echo "fuzz: $t failed; log $run/$t/log" >&2
    grep -E 'ERROR|runtime error|fuzz check failed|SUMMARY' "$run/$t/log" | head -5 >&2 || true
    find "$run/$t" -maxdepth 1 -name '*-*' -type f >&2
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: crashes found (see above)" >&2
  exit 1
fi
echo "fuzz: no crashes in ${#targets[@]} target(s), $seconds s each; run directory $run"
