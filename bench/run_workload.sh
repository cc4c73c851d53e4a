#!/usr/bin/env bash
# Whole-run benchmark: the standard workload (100 projects, 3 objectives,
# 5 councils, constraint, static-visibility and shuffle switches on, 100 ants,
# 500 iterations, archive interval 10, ALPHA = BETA = 1), run with every output
# file written. BETA, when given, replaces the exponent of the aggregated
# visibility (2 exercises the power function at every option).
# Reports ant constructions per second, the peak memory of the run (measured
# by /usr/bin/time, Debian's package "time") and the records of the final
# front.
#
#   bench/run_workload.sh [BIN_DIR] [BETA]
#
# BIN_DIR (default: build) must hold QUORVIX_v1.7; BETA is a number. A bad
# argument ends the script with status 2 and the usage line, a missing
# /usr/bin/time with status 1, both before the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: bench/run_workload.sh [BIN_DIR] [BETA]"
stop() { # STATUS MESSAGE...
  local s=$1
  shift
  echo "run_workload.sh: $*" >&2
  [ "$s" = 2 ] && echo "$usage" >&2
  exit "$s"
}
[ $# -le 2 ] || stop 2 "$# arguments, at most 2 are taken"
bin_arg=${1-$root/build}
[ -n "$bin_arg" ] && [ -d "$bin_arg" ] || stop 2 "BIN_DIR '$bin_arg' is not a directory"
bin=$(cd "$bin_arg" && pwd)
[ -f "$bin/QUORVIX_v1.7" ] && [ -x "$bin/QUORVIX_v1.7" ] ||
  stop 2 "BIN_DIR '$bin_arg' holds no program QUORVIX_v1.7 (build it: cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j 8)"
beta=${2-}
if [ $# -ge 2 ]; then
  [[ $beta =~ ^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$ ]] ||
    stop 2 "BETA must be a number (such as 2 or 1.5), not '$beta'"
fi
[ -x /usr/bin/time ] ||
  stop 1 "/usr/bin/time is missing: it measures the run's peak memory. On Debian or Ubuntu install it with: apt-get install time (as root)"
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
# pareto_store2.txt holds, for every archive pass, a summary line (five
# 5-column fields, each followed by a comma; the first is the number of
# records of the pass) and that many records; the final front follows the
# last pass's records, without a summary line. pareto_store3.txt holds the
# same records without the summary lines, so the final front is its last
# records too.
read -r passes archived final < <(awk '
  NR == next_summary && /^ *[0-9]+, *[0-9*]+, *[0-9*]+, *[0-9*]+, *[0-9*]+,$/ { passes++; archived += $1 + 0; next_summary = NR + 1 + $1; next }
  NR >= next_summary { final++ }
  BEGIN { next_summary = 1 }
  END { print passes + 0, archived + 0, final + 0 }' pareto_store2.txt)
records=$(grep -c '' pareto_store3.txt || true)
[ "$records" = $((archived + final)) ] ||
  stop 1 "pareto_store3.txt holds $records records, pareto_store2.txt $archived of $passes archive passes and $final of the final front"
echo "final front records: $final (the last $final of the $records records in pareto_store3.txt; $archived from $passes archive passes before them)"
