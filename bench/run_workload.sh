#!/usr/bin/env bash
# Whole-run benchmark: the standard workload (100 projects, 3 objectives,
# 5 councils, constraint, static-visibility and shuffle switches on, 100 ants,
# 500 iterations, archive interval 10), run with every output file written.
# Reports ant constructions per second and the peak memory of the run.
#
#   bench/run_workload.sh [BIN_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/make_workload.sh" "$work" 100 3 5 100 500 10
cd "$work"
start=$(date +%s.%N)
/usr/bin/time -f '%M' -o "$work/.peak_kb" "$bin/QUORVIX_v1.7" </dev/null >"$work/.console" 2>"$work/.stderr" || {
  echo "run failed with status $?"; cat "$work/.stderr"; exit 1; }
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v kb="$(cat "$work/.peak_kb")" 'BEGIN {
  t = e - s; printf "ants built: 50000\nwall time: %.3f s\nant constructions per second: %.0f\npeak memory: %.1f MB\n", t, 50000 / t, kb / 1024 }'
echo "final front records: $(grep -c '' pareto_store3.txt) lines in pareto_store3.txt"
