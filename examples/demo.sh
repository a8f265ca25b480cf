#!/usr/bin/env bash
# Demo of KARVELO on the demo board: builds the program, copies the board
# (examples/board, the tree of drive C:) to a fresh temporary directory, moves
# one upload there in batch mode and shows what changed: both file lists
# before and after, the usage-log line and the exit status. The shipped files
# under examples/ are never changed.
#
#   bash examples/demo.sh [en|fr]     (language of the configuration, default en)
#   KARVELO_DEMO_DEBUG=1 bash examples/demo.sh    (DebugFlag=ON: every step shown)
set -euo pipefail

lang="${1:-en}"
case "$lang" in
  en | fr) ;;
  *) echo "usage: bash examples/demo.sh [en|fr]" >&2; exit 2 ;;
esac

examples="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$examples")"

# The move shown: HB2.GIF from area 1 (new uploads) to area 3 (pictures).
file=HB2.GIF
origin=1
target=3
origin_list='BBS/LISTS/UPLOADS.LST'
target_list='BBS/LISTS/GRAPHICS.LST'

echo "== Building KARVELO (build/)"
build_log="$(mktemp "${TMPDIR:-/tmp}/karvelo-demo-build.XXXXXX")"
if ! (cd "$top" && cmake --preset default && cmake --build --preset default --target karvelo) \
  >"$build_log" 2>&1; then
  cat "$build_log" >&2
  echo "demo: the build failed (see above)" >&2
  exit 1
fi
rm -f "$build_log"
exe="$top/build/karvelo"

work="$(mktemp -d "${TMPDIR:-/tmp}/karvelo-demo.XXXXXX")"
board="$work/c"
cp -R "$examples/board" "$board"
mkdir -p "$board/KARVELO" "$work/before" "$work/run"
cp "$examples/karvelo-$lang.cfg" "$board/KARVELO/KARVELO.CFG"
if [ "${KARVELO_DEMO_DEBUG:-0}" = 1 ]; then
  sed -i 's/^DebugFlag=OFF/DebugFlag=ON/' "$board/KARVELO/KARVELO.CFG"
fi
if [ -d "$examples/templates/$lang" ]; then
  cp -R "$examples/templates/$lang" "$board/KARVELO/TPL"
fi
cp "$board/$origin_list" "$work/before/origin"
cp "$board/$target_list" "$work/before/target"

# Code page 437 bytes (the log frame, accented letters) shown on a UTF-8 terminal.
show() { tr -d '\r' | { iconv -f CP437 -t UTF-8 2>/dev/null || cat; }; }

echo "== Board copied to $work (drive C: is $board)"
echo "== karvelo 'C:\\KARVELO\\KARVELO.CFG' $file $origin $target"
set +e
(cd "$work/run" && KARVELO_DRIVE_C="$board" "$exe" 'C:\KARVELO\KARVELO.CFG' "$file" "$origin" "$target") \
  >"$work/output"
status=$?
set -e
show <"$work/output"

dos() { echo "C:\\${1//\//\\}"; }
echo
echo "== Origin list $(dos "$origin_list")"
diff -u --label "before" --label "after" "$work/before/origin" "$board/$origin_list" | show || true
echo
echo "== Target list $(dos "$target_list")"
diff -u --label "before" --label "after" "$work/before/target" "$board/$target_list" | show || true
echo
echo "== Files: C:\\FILES\\UPLOADS\\ and C:\\FILES\\GRAPHICS\\"
echo "uploads: $(cd "$board/FILES/UPLOADS" && echo *)"
echo "pictures: $(cd "$board/FILES/GRAPHICS" && echo *)"
echo
echo "== Usage log C:\\KARVELO\\USAGE.LOG"
if [ -f "$board/KARVELO/USAGE.LOG" ]; then show <"$board/KARVELO/USAGE.LOG"; else echo "(none)"; fi
if [ -f "$board/KARVELO/ERROR.LOG" ]; then
  echo "== Error log C:\\KARVELO\\ERROR.LOG"
  show <"$board/KARVELO/ERROR.LOG"
fi
echo
echo "== Exit status: $status"
echo "(the copy stays in $work; remove it with: rm -rf '$work')"
