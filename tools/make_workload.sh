#!/usr/bin/env bash
# Writes a stormwater portfolio workload (every input file of a run) into a
# directory: projects with a council, a treatment type, an expert score, a
# capital cost and negated pollutant reductions, with portfolio limits that
# bound the number of projects overall and per council.
#
#   make_workload.sh DIR [PROJECTS OBJECTIVES COUNCILS ANTS ITERATIONS INTERVAL SEED]
#
# The numbers come from a fixed Park-Miller generator, so the same arguments
# give the same files on every machine.
set -euo pipefail
dir=$1
projects=${2:-100}
objectives=${3:-3}
councils=${4:-5}
ants=${5:-100}
iterations=${6:-500}
interval=${7:-10}
seed=${8:-20261221}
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
