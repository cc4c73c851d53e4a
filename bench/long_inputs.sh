#!/usr/bin/env bash
# Long-input benchmark; the time of each run should grow with its input, not
# with the square of it.
#   lines: "ACO_input.txt" holding one line of blanks without a line end, 50,
#          100 and 200 MB; the run finds no value and ends with 24.
#   seeds: the seeded stormwater example with the first line of "ZEMA_seed.csv"
#          repeated 10k, 20k, 40k and 100k times (and once, for comparison).
#
#   bench/long_inputs.sh [BIN_DIR] [lines|seeds|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)
which=${2:-all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed run of the program in the current directory.
timed_run() { # LABEL
  local start end status
  start=$(date +%s.%N)
  set +e
  /usr/bin/time -f '%M' -o .peak_kb "$bin/QUORVIX_v1.7" </dev/null >.console 2>.stderr
  status=$?
  set -e
  end=$(date +%s.%N)
  awk -v what="$1" -v s="$start" -v e="$end" -v st="$status" -v kb="$(tail -n 1 .peak_kb)" 'BEGIN {
    printf "%-24s %7.3f s, status %d, peak memory %.1f MB\n", what, e - s, st, kb / 1024 }'
}

if [ "$which" = lines ] || [ "$which" = all ]; then
  mkdir "$work/lines" && cp -a "$root/examples/stormwater/." "$work/lines/" && cd "$work/lines"
  for mb in 50 100 200; do
    head -c "$((mb * 1024 * 1024))" /dev/zero | tr '\0' ' ' > ACO_input.txt
    timed_run "$mb MB blank line:"
  done
fi
if [ "$which" = seeds ] || [ "$which" = all ]; then
  mkdir "$work/seeds" && cp -a "$root/examples/stormwater_seeded/." "$work/seeds/" && cd "$work/seeds"
  first=$(head -n 1 ZEMA_seed.csv)
  for n in 1 10000 20000 40000 100000; do
    awk -v n="$n" -v t="$first" 'BEGIN { for (i = 0; i < n; i++) print t }' > ZEMA_seed.csv
    timed_run "$n seed lines:"
  done
fi
