#!/usr/bin/env bash
# Writes a stormwater portfolio workload (every input file of a run) into a
# directory: projects with a council, a treatment type, an expert score, a
# capital cost and negated pollutant reductions, with portfolio limits that
# bound the number of projects overall and per council. The input files it
# writes replace any of the same names in the directory, without a word;
# other files there are left alone.
#
#   make_workload.sh DIR [PROJECTS OBJECTIVES COUNCILS ANTS ITERATIONS INTERVAL SEED]
#
# Each number is a whole number in the range a run accepts (the default in
# brackets): PROJECTS 1-100 [100] (one decision point each, and a run has at
# most 100), OBJECTIVES 1-10 [3] (the capital cost, then pollutant
# reductions), COUNCILS 1-100 [5] (a council may end up with no project),
# ANTS 0-5000 [100] (the ants of one iteration the filter can hold),
# ITERATIONS 0-1000000 [500], INTERVAL 0-1000000 [10] (iterations between two
# archive passes; 0: one pass, at the end of the run), SEED 1-2147483646
# [20261221]. A bad or missing argument ends the script with status 2 and a
# usage line before anything is written.
#
# The numbers come from a fixed Park-Miller generator, so the same arguments
# give the same files on every machine.
set -euo pipefail
usage="usage: make_workload.sh DIR [PROJECTS OBJECTIVES COUNCILS ANTS ITERATIONS INTERVAL SEED] (replaces the input files in DIR)"
bad_argument() {
  echo "make_workload.sh: $*" >&2
  echo "$usage" >&2
  exit 2
}
[ $# -ge 1 ] && [ -n "$1" ] || bad_argument "the directory DIR is missing"
[ $# -le 8 ] || bad_argument "$# arguments, at most 8 are taken"
dir=$1
# NAME VALUE LOW HIGH: VALUE is a whole number from LOW to HIGH; prints it
# without leading zeros.
whole_number() {
  [[ $2 =~ ^[0-9]{1,10}$ ]] && [ $((10#$2)) -ge "$3" ] && [ $((10#$2)) -le "$4" ] ||
    bad_argument "$1 must be a whole number from $3 to $4, not '$2'"
  echo $((10#$2))
}
projects=$(whole_number PROJECTS "${2-100}" 1 100)
objectives=$(whole_number OBJECTIVES "${3-3}" 1 10)
councils=$(whole_number COUNCILS "${4-5}" 1 100)
ants=$(whole_number ANTS "${5-100}" 0 5000)
iterations=$(whole_number ITERATIONS "${6-500}" 0 1000000)
interval=$(whole_number INTERVAL "${7-10}" 0 1000000)
seed=$(whole_number SEED "${8-20261221}" 1 2147483646)
mkdir -p "$dir"

cat > "$dir/ACO_input.txt" <<END
$ants        ants per iteration
$iterations        iterations
1.0        alpha: exponent of the aggregated pheromone
1.0        beta: exponent of the aggregated visibility
0.1        decay rate of the local and global update
1.0        tau0: initial pheromone
0.0        reserved
2        deposit weight of the best portfolio
1        deposit weight of the second-best portfolio
$interval        iterations between two archive passes
END
printf '%s\n' 19283 4857 39485 1209 58372 > "$dir/seed_input.txt"
printf '4\n0\n1\n1\n1\n' > "$dir/heuristic_search.txt"
printf 'dynamic decision variables: none\n' > "$dir/dynamic_decision_variable.txt"
printf '0\n' > "$dir/zema_seeding_toggle.txt"

awk -v n="$projects" -v m="$objectives" -v c="$councils" -v seed="$seed" -v dir="$dir" '
function rnd() { state = (state * 16807) % 2147483647; return state / 2147483647 }
BEGIN {
  state = seed % 2147483647; if (state <= 0) state = 1
  dv = dir "/decision_variable_input.txt"
  print m > dv; print 0 > dv
  for (o = 1; o <= m; o++) { if (o == 1) { print 0 > dv; print 200000 > dv } else { print -50000 > dv; print 0 > dv } }
  print n > dv
  for (p = 1; p <= n; p++) print 2 > dv
  data = dir "/RUDI_Portfolio_data.csv"
  header = "council_id,project_id,bmp_type_id,expert_score,capital_cost_k"
  for (o = 2; o <= m; o++) header = header ",neg_reduction_" (o - 1)
  print header > data
  for (p = 1; p <= n; p++) {
    council = 1 + int(rnd() * c); type = 1 + int(rnd() * 6); score = 1 + int(rnd() * 10)
    cost = 100 * (1 + int(rnd() * 4))
    line = council "," (1000 + 7 * p) "," type "," score "," sprintf("%d", cost)
    for (o = 2; o <= m; o++) line = line "," sprintf("%d", -10 * (1 + int(rnd() * 4)))
    print line > data
  }
  lim = dir "/RUDI_Portfolio_constraints.csv"
  print 1 > lim; print 0 > lim; print int(n / 10) > lim; print int(n * 4 / 10) > lim
  for (k = 0; k < 4; k++) print 0 > lim
  for (k = 1; k <= c; k++) print int(n / c / 2) + k > lim
}'
