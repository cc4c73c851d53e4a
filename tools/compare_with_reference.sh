#!/usr/bin/env bash
# Runs two builds of the programs on the same varied workloads and compares,
# run by run, the exit status, the console, the error stream and every file
# left in the working directory, byte for byte. Meant for changes that must
# leave every output unchanged: REF_BIN_DIR holds a build from before the
# change, NEW_BIN_DIR one from after it.
#
#   tools/compare_with_reference.sh REF_BIN_DIR NEW_BIN_DIR [NAME_FILTER]
#
# Each workload is written by tools/make_workload.sh (or copied from
# examples/) and then changed by a few lines of shell: switches in
# "heuristic_search.txt", colony parameters in "ACO_input.txt", limits that
# make the rules bind or fail (messages and pauses), inputs that end the run
# with 408. Standard input is a file of empty lines, so every pause resumes.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
ref=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
filter=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
yes '' | head -n 100000 > "$work/stdin"

# ---- helpers run inside the workload directory --------------------------------
setline() { awk -v n="$2" -v t="$3" 'NR==n{print t; next}{print}' "$1" > "$1.new" && mv "$1.new" "$1"; }
# switches DVU CONSTRAINT SVF SHUFFLE
switches() { printf '4\n%s\n%s\n%s\n%s\n' "$1" "$2" "$3" "$4" > heuristic_search.txt; [ "$1" = 1 ] && dvu_file; true; }
# A complete dynamic-visibility file for the decision points of the workload.
dvu_file() {
  local n; n=$(awk 'NR==1{m=$1} NR==2*m+3{print $1}' decision_variable_input.txt)
  {
    printf '%s\n' "treatment size" 1 1 "bmp size" 1 2 "bmp type" 1 "3 2" blocks "1 0 0 0" "2 0 0 0" "3 1 2 1" "0.5 1.5" "bmp sizes"
    for ((d = 1; d < n; d++)); do echo "1 2"; done
    printf '%s\n' options options
    for ((d = 1; d < n; d++)); do echo "2 0.5 1.5"; done
  } > dynamic_visibility_update.txt
}
aco() { setline ACO_input.txt "$1" "$2"; }          # line N of ACO_input.txt
limit() { setline RUDI_Portfolio_constraints.csv "$1" "$2"; }
options_of() { # DECISION_POINT COUNT
  local m; m=$(head -n 1 decision_variable_input.txt)
  setline decision_variable_input.txt $((2 * m + 3 + $1)) "$2"; }
# One objective more than make_workload.sh writes (it writes at most the 10 a
# run can hold): its bounds, its column and a value for every project.
objective_more() {
  local m; m=$(head -n 1 decision_variable_input.txt)
  awk -v m="$m" 'NR==1{print m + 1; next} {print} NR==2*m+2{print -50000; print 0}' decision_variable_input.txt > dv.new &&
    mv dv.new decision_variable_input.txt
  awk -v m="$m" 'NR==1{print $0 ",neg_reduction_" m; next} {print $0 ",-" 10 * (1 + NR % 4)}' RUDI_Portfolio_data.csv > data.new &&
    mv data.new RUDI_Portfolio_data.csv
}
# One project and decision point more than make_workload.sh writes (at most
# the 100 a run can hold).
project_more() {
  local m n; m=$(head -n 1 decision_variable_input.txt); n=$(sed -n "$((2 * m + 3))p" decision_variable_input.txt)
  { sed -n "1,$((2 * m + 2))p" decision_variable_input.txt; echo $((n + 1)); sed -n "$((2 * m + 4)),\$p" decision_variable_input.txt; echo 2; } > dv.new &&
    mv dv.new decision_variable_input.txt
  awk -F, -v p="$((n + 1))" 'END{line = "1," (1000 + 7 * p) ",1,5,100"; for (o = 6; o <= NF; o++) line = line ",-10"; print line}' \
    RUDI_Portfolio_data.csv >> RUDI_Portfolio_data.csv
}

# ---- the workloads: name | program | base | mutation ---------------------------
# base: "gen P O C A I V S" (make_workload.sh arguments) or an examples/ name.
workloads=$(cat <<'END'
standard_workload   |17|gen 100 3 5 100 500 10 20261221|-
standard_beta_2     |17|gen 100 3 5 100 500 10 20261221|aco 4 2.0
standard_short      |17|gen 100 3 5 100 50 10 20261221|-
ten_obj_1000_ants   |17|gen 100 10 5 1000 3 3 38|aco 4 1.5
beta_2              |17|gen 100 3 5 100 50 10 20261221|aco 4 2.0
beta_half_alpha_2   |17|gen 100 3 5 100 30 10 7|aco 4 0.5; aco 3 2.0
alpha_0_beta_0      |17|gen 60 3 5 50 20 5 11|aco 3 0.0; aco 4 0.0
alpha_fraction      |17|gen 60 2 3 50 20 5 12|aco 3 1.37; aco 4 2.5
one_objective       |17|gen 40 1 2 30 20 4 13|-
two_objectives      |17|gen 80 2 4 60 20 4 14|aco 4 2.0
five_objectives     |17|gen 100 5 5 100 15 5 15|-
ten_objectives      |17|gen 100 10 5 100 10 5 16|aco 4 2.0
ten_ants            |17|gen 100 3 5 10 100 10 17|-
thousand_ants       |17|gen 100 3 5 1000 4 2 18|-
switches_2222       |17|gen 50 3 3 40 15 5 19|switches 2 2 2 2
seeded_example      |17|stormwater_seeded|-
seeded_beta_1_noshuf|17|stormwater_seeded|aco 4 1.0; switches 0 1 1 0
seeded_v16          |16|stormwater_seeded|-
example             |17|stormwater|-
v16_standard        |16|gen 100 3 5 100 30 10 20261221|-
v16_beta_2          |16|gen 100 3 5 100 30 10 20261221|aco 4 2.0
min_binds_often     |17|gen 50 3 3 40 15 5 21|limit 3 45
min_forced_all      |17|gen 30 2 3 20 10 5 22|limit 3 29; limit 4 30
min_impossible      |17|gen 20 2 2 5 3 2 23|limit 3 25
max_zero            |17|gen 30 2 3 20 10 5 24|limit 4 0
council_max_zero    |17|gen 30 2 3 20 10 5 25|limit 9 0; limit 10 0
negative_tau        |17|gen 20 3 2 10 5 2 26|aco 5 1.5; aco 6 0.1
negative_tau_v16    |16|gen 20 3 2 10 5 2 26|aco 5 1.5; aco 6 0.1
negative_deposit    |17|gen 20 2 2 10 6 3 27|aco 8 -3; aco 5 0.5
decay_0_and_1       |17|gen 30 2 3 20 10 5 28|aco 5 1.0
nan_weights         |17|gen 30 2 3 20 10 5 29|aco 6 nan
big_tau0_beta_neg   |17|gen 30 3 3 20 10 5 30|aco 6 1e300; aco 4 -1.0
three_options_rules |17|gen 30 3 3 20 5 5 31|options_of 7 3
three_options_free  |17|gen 30 3 3 20 5 5 31|options_of 7 3; switches 0 0 1 1
hundred_one_options |17|gen 30 3 3 20 5 5 32|options_of 4 101; switches 0 0 1 0
zero_options        |17|gen 30 3 3 20 5 5 33|options_of 9 0
paths_past_projects |17|gen 30 3 3 20 5 5 34|sed -i '$d' RUDI_Portfolio_data.csv
paths_past_proj_v16 |16|gen 30 3 3 20 5 5 34|sed -i '$d' RUDI_Portfolio_data.csv
eleven_objectives   |17|gen 30 10 3 20 5 5 35|objective_more
hundred_paths_plus  |17|gen 100 3 3 20 5 5 36|project_more
no_ants             |17|gen 30 3 3 0 5 5 37|-
END
)
# Every combination of the four switches (DVU CONSTRAINT SVF SHUFFLE) on a
# small workload.
for sw in {0,1}{0,1}{0,1}{0,1}; do
  workloads+=$'\n'"switches_$sw|17|gen 50 3 3 40 15 5 19|switches ${sw:0:1} ${sw:1:1} ${sw:2:1} ${sw:3:1}"
done

failures=0
runs=0
while IFS='|' read -r name prog base mutation; do
  name=${name// /}; prog=${prog// /}
  [ -n "$name" ] || continue
  [ -z "$filter" ] || [[ $name == *$filter* ]] || continue
  program=QUORVIX_v1.7; [ "$prog" = 16 ] && program=QUORVIX_v1.6
  input=$work/$name.input
  mkdir -p "$input"
  read -r kind a1 a2 a3 a4 a5 a6 a7 <<<"$base"
  if [ "$kind" = gen ]; then
    "$root/tools/make_workload.sh" "$input" "$a1" "$a2" "$a3" "$a4" "$a5" "$a6" "$a7" ||
      { echo "FAIL $name: make_workload.sh failed"; failures=$((failures + 1)); continue; }
  else
    cp -a "$root/examples/$kind/." "$input/"
  fi
  mutation=$(echo "$mutation" | sed 's/^ *//')
  if [ "$mutation" != - ]; then (cd "$input" && eval "$mutation") || { echo "FAIL $name: mutation failed"; failures=$((failures + 1)); continue; }; fi
  for side in ref new; do
    d=$work/$name.$side
    cp -a "$input" "$d"
    bin=$ref; [ $side = new ] && bin=$new
    (cd "$d" && exec timeout 300 "$bin/$program" <"$work/stdin" >"$d/.stdout" 2>"$d/.stderr")
    echo $? > "$d/.status"
  done
  runs=$((runs + 1))
  # Every file of both directories, the console, the error stream and the status.
  if diff -r "$work/$name.ref" "$work/$name.new" > "$work/$name.diff"; then
    echo "same $name (status $(cat "$work/$name.ref/.status"), $(grep -c 'Press Enter' "$work/$name.ref/.stdout") pauses)"
  else
    echo "DIFFERENT $name:"; head -20 "$work/$name.diff"; failures=$((failures + 1))
  fi
  rm -rf "$work/$name.ref" "$work/$name.new" "$input"
done <<<"$workloads"
echo "$runs workloads compared, $failures differ"
[ $failures = 0 ]
