#!/usr/bin/env bash
# Checks that every include in src/ points to its own folder or to a lower
# layer: frame at the bottom; areas and msgbase above it (neither includes the
# other); requests above those; entry (start-up and run modes), check
# (karvelo-check) and bridge (karvelo-bridge) on top, none including another.
# Prints each include that breaks the rule and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
  case "$1" in
    frame) echo 0 ;;
    areas|msgbase) echo 1 ;;
    requests) echo 2 ;;
    entry|check|bridge) echo 3 ;;
    *) echo 9 ;;
  esac
}

status=0
while IFS= read -r line; do
  file=${line%%:*}
  from=${file%%/*}
  target=$(sed -n 's/.*#include "\([a-z_]*\)\/.*/\1/p' <<<"${line#*:}")
  [ -n "$target" ] || continue
  [ "$target" = "$from" ] && continue
  if [ "$(rank "$target")" -ge "$(rank "$from")" ]; then
    echo "layers: $file includes $target/ (${line#*:})"
    status=1
  fi
done < <(grep -rn --include='*.h' --include='*.cc' '^#include "' . | sed 's|^\./||; s|:[0-9]*:|:|')
[ "$status" -eq 0 ] && echo "layers: every include in src/ points to its own folder or below"
exit "$status"
