#!/usr/bin/env bash
# Many-seeds benchmark: the seeded stormwater example with the first line of
# "ZEMA_seed.csv" repeated 10k, 20k, 40k and 100k times by default. The whole
# run is timed, and once with a single seed line for comparison; the seeding's
# share should grow with the number of seeds, not with its square.
#
#   bench/many_seeds.sh [BIN_DIR] [SEED_LINES...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 10000 20000 40000 100000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a "$root/examples/stormwater_seeded/." "$work/"
cd "$work"
first=$(head -n 1 ZEMA_seed.csv)
for n in "${counts[@]}"; do
  awk -v n="$n" -v t="$first" 'BEGIN { for (i = 0; i < n; i++) print t }' > ZEMA_seed.csv
  start=$(date +%s.%N)
  set +e
  /usr/bin/time -f '%M' -o .peak_kb "$bin/QUORVIX_v1.7" </dev/null >.console 2>.stderr
  status=$?
  set -e
  end=$(date +%s.%N)
  awk -v n="$n" -v s="$start" -v e="$end" -v st="$status" -v kb="$(tail -n 1 .peak_kb)" 'BEGIN {
    printf "%6d seed lines: %7.3f s, status %d, peak memory %.1f MB\n", n, e - s, st, kb / 1024 }'
done
