#!/bin/sh
# wine-run.sh WINE PROGRAM [ARGS...]: runs a Windows program under wine for
# CTest and the build steps. Wine starts a program through its own launcher,
# which now and then fails under load before the program exists
# ("ShellExecuteEx failed: ...", status 1); nothing of ours ran then, so the
# start is tried again, up to four times in all.
wine=$1
shift
out=$(mktemp) && err=$(mktemp) || exit 125
trap 'rm -f "$out" "$err"' EXIT
tries=4
while :; do
  WINEDEBUG=-all "$wine" "$@" >"$out" 2>"$err"
  status=$?
  tries=$((tries - 1))
  if [ "$status" -ne 1 ] || [ "$tries" -eq 0 ]; then break; fi
  if [ "$(head -c 21 "$out")" != "ShellExecuteEx failed" ] &&
     [ "$(head -c 21 "$err")" != "ShellExecuteEx failed" ]; then break; fi
  sleep 1
done
cat "$out"
cat "$err" >&2
exit "$status"
