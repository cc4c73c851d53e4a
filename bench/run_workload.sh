#!/usr/bin/env bash
# Whole-run benchmark: the standard workload (100 projects, 3 objectives,
# 5 councils, constraint, static-visibility and shuffle switches on, 100 ants,
# 500 iterations, archive interval 10, ALPHA = BETA = 1), run with every output
# file written. BETA, when given, replaces the exponent of the aggregated
# visibility (2 exercises the power function at every option).
# Reports ant constructions per second and the peak memory of the run.
#
#   bench/run_workload.sh [BIN_DIR] [BETA]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$root/build}" && pwd)
beta=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/make_workload.sh" "$work" 100 3 5 100 500 10
if [ -n "$beta" ]; then
  awk -v b="$beta" 'NR==4{print b "        beta: exponent of the aggregated visibility"; next}{print}' \
    "$work/ACO_input.txt" > "$work/.aco" && mv "$work/.aco" "$work/ACO_input.txt"
fi
cd "$work"
start=$(date +%s.%N)
/usr/bin/time -f '%M' -o "$work/.peak_kb" "$bin/QUORVIX_v1.7" </dev/null >"$work/.console" 2>"$work/.stderr" || {
  echo "run failed with status $?"; cat "$work/.stderr"; exit 1; }
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v kb="$(cat "$work/.peak_kb")" -v beta="$(sed -n 4p ACO_input.txt | awk '{print $1}')" 'BEGIN {
  t = e - s; printf "beta: %s\nants built: 50000\nwall time: %.3f s\nant constructions per second: %.0f\npeak memory: %.1f MB\n", beta, t, 50000 / t, kb / 1024 }'
echo "final front records: $(grep -c '' pareto_store3.txt) lines in pareto_store3.txt"
