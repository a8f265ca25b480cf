#!/bin/sh
# wine-run.sh WINE PROGRAM [ARGS...]: runs a Windows program under wine for
# CTest and the build steps. Wine starts a program through its own launcher,
# which now and then fails under load before the program exists
# ("ShellExecuteEx failed: ...", status 1, sometimes after a line of its
# own); nothing of ours ran then, so the start is tried again, up to eight
# times in all, with a longer pause each time (a burst of such failures on a
# loaded machine can last seconds).
wine=$1
shift
out=$(mktemp) && err=$(mktemp) || exit 125
trap 'rm -f "$out" "$err"' EXIT
tries=8
pause=1
while :; do
  WINEDEBUG=-all "$wine" "$@" >"$out" 2>"$err"
  status=$?
  tries=$((tries - 1))
  if [ "$status" -ne 1 ] || [ "$tries" -eq 0 ]; then break; fi
  if ! grep -q "ShellExecuteEx failed" "$out" "$err"; then break; fi
  sleep "$pause"
  if [ "$pause" -lt 2 ]; then pause=$((pause * 2)); fi
done
cat "$out"
cat "$err" >&2
exit "$status"
