#!/usr/bin/env bash
# Demo of KARVELO on the demo board: builds the program, copies the board
# (examples/board, the tree of drive C:) to a fresh temporary directory,
# checks it with karvelo-check and previews the move, moves
# one upload there in batch mode and shows what changed: both file lists
# before and after, the usage-log line and the exit status. Then it runs a
# mail scan on the same copy and shows the message base before and after
# (with karvelo-view), the replies and the forward, the uploads list, the new
# log lines and debug.msg. The shipped files under examples/ are never changed.
#
# Every command that runs a program is printed first, on a line starting
# with "$ ", with its working directory and drive mapping, so that it can be
# run again as printed on the copy.
#
#   bash examples/demo.sh [en|fr]     (language of the configuration, default en)
#   KARVELO_DEMO_DEBUG=1 bash examples/demo.sh    (DebugFlag=ON: every step shown)
#   KARVELO_DEMO_BIN=DIR bash examples/demo.sh    (the programs built in DIR; no build)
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

bin="${KARVELO_DEMO_BIN:-}"
if [ -z "$bin" ]; then
  echo "== Building KARVELO (build/)"
  build_log="$(mktemp "${TMPDIR:-/tmp}/karvelo-demo-build.XXXXXX")"
  if ! (cd "$top" && cmake --preset default &&
        cmake --build --preset default --target karvelo karvelo_check karvelo_view) >"$build_log" 2>&1; then
    cat "$build_log" >&2
    echo "demo: the build failed (see above)" >&2
    exit 1
  fi
  rm -f "$build_log"
  bin="$top/build"
fi
bin="$(cd "$bin" && pwd)"
exe="$bin/karvelo"
checker="$bin/karvelo-check"
viewer="$bin/karvelo-view"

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
# What the programs print: under a UTF-8 locale they convert it themselves,
# so that only the board's files go through show.
if [ "$(locale charmap 2>/dev/null)" = UTF-8 ]; then
  show_output() { tr -d '\r'; }
else
  show_output() { show; }
fi

# A word as the shell reads it back: as it is when it holds only safe
# characters, else between single quotes.
quote() {
  if [[ "$1" =~ ^[A-Za-z0-9_./:=+-]+$ ]]; then
    printf '%s' "$1"
  else
    printf "'%s'" "${1//\'/\'\\\'\'}"
  fi
}

# shown PROGRAM ARGS...: prints the command as a line to run again (in the
# run directory, with drive C: mapped to the copy), then runs it there; its
# standard output is left to the caller.
shown() {
  local line word
  line="cd $(quote "$work/run") && KARVELO_DRIVE_C=$(quote "$board")"
  for word in "$@"; do line+=" $(quote "$word")"; done
  echo "\$ $line" >&2
  (cd "$work/run" && KARVELO_DRIVE_C="$board" "$@")
}

echo "== Board copied to $work (drive C: is $board)"

# The board check and the preview of the move change nothing; on a sound
# board the check prints its summary line alone.
echo "== karvelo-check 'C:\\KARVELO\\KARVELO.CFG'"
set +e
shown "$checker" 'C:\KARVELO\KARVELO.CFG' 2>&1 | show_output
echo "== karvelo-check 'C:\\KARVELO\\KARVELO.CFG' $file $origin $target (preview)"
shown "$checker" 'C:\KARVELO\KARVELO.CFG' "$file" "$origin" "$target" 2>&1 | show_output
set -e
echo
echo "== karvelo 'C:\\KARVELO\\KARVELO.CFG' $file $origin $target"
set +e
shown "$exe" 'C:\KARVELO\KARVELO.CFG' "$file" "$origin" "$target" >"$work/output" 2>&1
status=$?
set -e
show_output <"$work/output"

dos() { echo "C:\\${1//\//\\}"; }
# The difference of a list against its copy from before, under a title.
list_diff() {
  echo
  echo "== $1"
  diff -u --label "before" --label "after" "$2" "$3" | show || true
}
list_diff "Origin list $(dos "$origin_list")" "$work/before/origin" "$board/$origin_list"
list_diff "Target list $(dos "$target_list")" "$work/before/target" "$board/$target_list"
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

# ---------------------------------------------------------------------------
# Mail-scan mode, on the same copy of the board. Its message base
# C:\BBS\MSGS\MAIN.MSG (written by examples/make_demo_base.cc, like the user
# base C:\BBS\USERS.DAT) holds three requests addressed to the ToField name
# "FILE MOVER" and one message to All that the scan leaves alone:
#   1 John Doe (level 60): two moves out of the uploads, both made;
#   3 Mary Smith (level 55): a move into area 7, refused, and a file that is
#     not in the area named, answered with the area that holds it;
#   4 New Caller (level 10, below Security=50): forwarded to the validator
#     (ForwardUser=SYSOP) and acknowledged.
# Replies and the forward are appended to the base, sent from "FILE MOVER".
echo
echo "======================================================== mail-scan mode"
base='C:\BBS\MSGS\MAIN.MSG'
view() {
  if [ -x "$viewer" ]; then
    shown "$viewer" "$@" 2>&1 | show_output
  else
    # Without the viewer: the readable bytes of the base, line separators as line ends.
    tr '\343' '\n' <"$board/BBS/MSGS/MAIN.MSG" | strings -n 3 | show
  fi
}
messages_before=$(find "$board/BBS/MSGS/MAIN.MSG" -printf '%s')

echo "== Messages of $base before the scan"
view "$base" || true
for n in 1 3 4; do
  echo
  view "$base" "$n" || true
done

echo
echo "== karvelo 'C:\\KARVELO\\KARVELO.CFG'"
cp "$board/$origin_list" "$work/before/uploads"
for log in USER USAGE ERROR; do
  if [ -f "$board/KARVELO/$log.LOG" ]; then
    cp "$board/KARVELO/$log.LOG" "$work/before/$log.LOG"
  else
    : >"$work/before/$log.LOG"
  fi
done
set +e
shown "$exe" 'C:\KARVELO\KARVELO.CFG' >"$work/scan-output" 2>&1
scan_status=$?
set -e
show_output <"$work/scan-output"

echo
echo "== Messages after the scan (the requests are retired, the new ones follow)"
view "$base" || true
if [ -x "$viewer" ]; then
  n=5
  while KARVELO_DRIVE_C="$board" "$viewer" "$base" "$n" >/dev/null 2>&1; do
    echo
    view "$base" "$n"
    n=$((n + 1))
  done
fi
echo "(base: $messages_before bytes before, $(find "$board/BBS/MSGS/MAIN.MSG" -printf '%s') after)"

list_diff "Uploads list $(dos "$origin_list") before and after the scan" "$work/before/uploads" \
  "$board/$origin_list"
echo
echo "== Files: uploads, games (area 4), utilities (area 5)"
echo "uploads: $(cd "$board/FILES/UPLOADS" && echo *)"
echo "games: $(cd "$board/FILES/GAMES" && echo *)"
echo "utilities: $(cd "$board/FILES/UTILS" && echo *)"
for log in USAGE USER ERROR; do
  if [ -f "$board/KARVELO/$log.LOG" ] && ! cmp -s "$work/before/$log.LOG" "$board/KARVELO/$log.LOG"; then
    echo
    echo "== New lines of C:\\KARVELO\\$log.LOG"
    { diff "$work/before/$log.LOG" "$board/KARVELO/$log.LOG" || true; } | sed -n 's/^> //p' | show
  fi
done
if [ -f "$work/run/debug.msg" ]; then
  echo
  echo "== Debug copies, $work/run/debug.msg"
  show <"$work/run/debug.msg"
  echo
fi
echo
echo "== Exit status of the scan: $scan_status (a second scan would find nothing to do)"
echo "(the lines starting with \$ run again as printed, on the copy in $work)"
