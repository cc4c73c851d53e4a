#!/usr/bin/env bash
# The workload script's arguments: every row gives an argument list. A good
# list writes every input file of a run (and, marked "run", both programs run
# on the files to a normal end); a bad one ends at once with a non-zero
# status and the usage line on the error stream, and creates no directory.
#
#   make_workload_arguments.sh BIN_DIR
set -u
bin_dir=$(cd "$1" && pwd)
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/make_workload.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs="ACO_input.txt seed_input.txt decision_variable_input.txt heuristic_search.txt
  dynamic_decision_variable.txt zema_seeding_toggle.txt RUDI_Portfolio_data.csv RUDI_Portfolio_constraints.csv"

# expect | arguments after DIR ("NODIR": no DIR at all)
rows='
good    | 
good    | 8
run     | 1 1 1 1 1 0
run     | 100 10 100 3 2 1 1
run     | 3 2 5 0 0 0 2147483646
good    | 010 03 05 0100 0500 010 020261221
bad     | NODIR
bad     | abc
bad     | 0
bad     | 101
bad     | -5
bad     | +5
bad     | 5.0
bad     | 1e2
bad     | " 5"
bad     | ""
bad     | 10 0
bad     | 10 11
bad     | 10 3 0
bad     | 10 3 101
bad     | 10 3 5 -1
bad     | 10 3 5 5001
bad     | 10 3 5 100 abc
bad     | 10 3 5 100 1000001
bad     | 10 3 5 100 500 -1
bad     | 10 3 5 100 500 x10
bad     | 10 3 5 100 500 10 0
bad     | 10 3 5 100 500 10 2147483647
bad     | 10 3 5 100 500 10 99999999999999999999
bad     | 10 3 5 100 500 10 1 extra
'
failures=0 n=0
fail() { echo "FAIL [$args]: $*"; failed=1; }
while IFS='|' read -r expect args; do
  expect=${expect// /}
  [ -n "$expect" ] || continue
  n=$((n + 1)); failed=0
  dir=$work/w$n
  if [ "${args// /}" = NODIR ]; then eval "set --"; else eval "set -- \"\$dir\" $args"; fi
  timeout 20 bash "$script" "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ $got -ne 124 ] || fail "did not end within 20 s"
  if [ "$expect" = bad ]; then
    [ $got -ne 0 ] || fail "ended with status 0"
    grep -qx 'usage: make_workload.sh DIR \[PROJECTS OBJECTIVES COUNCILS ANTS ITERATIONS INTERVAL SEED\] (replaces the input files in DIR)' "$work/err" ||
      fail "no usage line on the error stream: $(head -c 200 "$work/err")"
    [ ! -e "$dir" ] || fail "created $dir"
    [ ! -s "$work/out" ] || fail "wrote to standard output"
  else
    [ $got = 0 ] || fail "ended with status $got: $(head -c 200 "$work/err")"
    for f in $inputs; do [ -s "$dir/$f" ] || fail "no $f"; done
    if [ "$expect" = run ]; then
      for program in QUORVIX_v1.7 QUORVIX_v1.6; do
        rm -rf "$work/run"; cp -a "$dir" "$work/run"
        (cd "$work/run" && timeout 60 "$bin_dir/$program" </dev/null >.stdout 2>.stderr)
        s=$?
        [ $s = 0 ] || fail "$program ended with status $s: $(head -c 200 "$work/run/.stderr")"
        grep -q "Press Enter" "$work/run/.stdout" && fail "$program paused"
      done
    fi
  fi
  [ $failed = 0 ] && echo "ok [$args]" || failures=$((failures + 1))
done <<< "$rows"
# Leading zeros are the same numbers as without them.
bash "$script" "$work/plain" 10 3 5 100 500 10 20261221 && diff -r "$work/plain" "$work/w6" >/dev/null ||
  { echo "FAIL: leading zeros give other files"; failures=$((failures + 1)); }
# A directory that holds an input set already: the tool's files replace
# those of the same names, and any other file stays as it was.
bash "$script" "$work/own" 3 1 1 1 1 1 && printf 'a note of my own\n' > "$work/own/notes.txt" &&
  bash "$script" "$work/own" 10 3 5 100 500 10 20261221 &&
  [ "$(cat "$work/own/notes.txt")" = "a note of my own" ] && rm "$work/own/notes.txt" &&
  diff -r "$work/plain" "$work/own" >/dev/null ||
  { echo "FAIL: a directory that held an input set"; failures=$((failures + 1)); }
echo "$n argument lists, $failures failed"
[ $failures = 0 ]
