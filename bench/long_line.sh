#!/usr/bin/env bash
# Long-line benchmark: "ACO_input.txt" holding one line of blanks without a
# line end, 50, 100 and 200 MB by default. The run reads the whole line,
# finds no value in it and ends with end of file during a read (24); the time
# it takes should grow with the line's length, not with its square.
#
#   bench/long_line.sh [BIN_DIR] [MEGABYTES...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(50 100 200)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$root/examples/stormwater/." "$work/"
cd "$work"
for mb in "${sizes[@]}"; do
  head -c "$((mb * 1024 * 1024))" /dev/zero | tr '\0' ' ' > ACO_input.txt
  start=$(date +%s.%N)
  set +e
  /usr/bin/time -f '%M' -o .peak_kb "$bin/QUORVIX_v1.7" </dev/null >.console 2>.stderr
  status=$?
  set -e
  end=$(date +%s.%N)
  awk -v mb="$mb" -v s="$start" -v e="$end" -v st="$status" -v kb="$(tail -n 1 .peak_kb)" 'BEGIN {
    printf "%4d MB line: %7.3f s, status %d, peak memory %.1f MB\n", mb, e - s, st, kb / 1024 }'
done
