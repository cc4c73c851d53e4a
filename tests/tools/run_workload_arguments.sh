#!/usr/bin/env bash
# The whole-run benchmark script: bad arguments end it with status 2, a
# message and the usage line, a missing /usr/bin/time with status 1 and a
# message that says how to install it, before any run; on the standard workload its last line counts the records
# of the final front (116 of 2658 in pareto_store3.txt).
#
#   run_workload_arguments.sh BIN_DIR
set -u
bin_dir=$(cd "$1" && pwd)
script=$(cd "$(dirname "$0")/../.." && pwd)/bench/run_workload.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/no_program"
failures=0 n=0
fail() { echo "FAIL [$what]: $*"; failed=1; }
# WHAT STATUS TEXT [ARGUMENTS...]: the script ends with STATUS and its error
# stream holds TEXT (status 2 for an argument: the usage line too).
expect() {
  what=$1 want=$2 text=$3
  shift 3
  n=$((n + 1)); failed=0
  timeout 120 bash "$script" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$want" ] || fail "status $got, expected $want: $(head -c 300 "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "error stream lacks: $text ($(head -c 300 "$work/err"))"
  if [ "$want" = 2 ]; then
    grep -q '^usage: bench/run_workload.sh \[BIN_DIR\] \[BETA\]$' "$work/err" || fail "no usage line"
  fi
  [ ! -s "$work/out" ] || fail "ran: $(head -c 200 "$work/out")"
  [ $failed = 0 ] && echo "ok [$what]" || failures=$((failures + 1))
}
expect "no such BIN_DIR" 2 "BIN_DIR '$work/none' is not a directory" "$work/none"
expect "empty BIN_DIR" 2 "BIN_DIR '' is not a directory" ""
expect "BIN_DIR without the program" 2 "holds no program QUORVIX_v1.7" "$work/no_program"
for beta in abc 1.2.3 "" 2x e5 "1 2"; do
  expect "BETA '$beta'" 2 "BETA must be a number (such as 2 or 1.5), not '$beta'" "$bin_dir" "$beta"
done
expect "three arguments" 2 "3 arguments, at most 2 are taken" "$bin_dir" 2 3

# Without /usr/bin/time: where it is there, a mount namespace (root only)
# puts a file that cannot be run in its place.
missing="/usr/bin/time is missing: it measures the run's peak memory. On Debian or Ubuntu install it with: apt-get install time (as root)"
if [ ! -e /usr/bin/time ]; then
  expect "no /usr/bin/time" 1 "$missing" "$bin_dir"
  echo "$n cases, $failures failed (no /usr/bin/time: the standard workload is not run)"
  [ $failures = 0 ]; exit
elif [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
  n=$((n + 1)); what="no /usr/bin/time"; failed=0
  unshare --mount bash -c 'mount --bind /dev/null /usr/bin/time && exec bash "$0" "$1"' "$script" "$bin_dir" \
    >"$work/out" 2>"$work/err"
  got=$?
  [ $got = 1 ] || fail "status $got, expected 1: $(head -c 300 "$work/err")"
  grep -qF -- "$missing" "$work/err" || fail "error stream lacks: $missing ($(head -c 300 "$work/err"))"
  [ ! -s "$work/out" ] || fail "ran: $(head -c 200 "$work/out")"
  [ $failed = 0 ] && echo "ok [$what]" || failures=$((failures + 1))
else
  echo "note: the case without /usr/bin/time needs root to hide it"
fi

n=$((n + 1)); what="standard workload"; failed=0
timeout 600 bash "$script" "$bin_dir" >"$work/out" 2>"$work/err" || fail "status $?: $(head -c 300 "$work/err")"
last=$(tail -n 1 "$work/out")
[ "$last" = "final front records: 116 (the last 116 of the 2658 records in pareto_store3.txt; 2542 from 50 archive passes before them)" ] ||
  fail "last line: $last"
[ $failed = 0 ] && echo "ok [$what]" || failures=$((failures + 1))
echo "$n cases, $failures failed"
[ $failures = 0 ]
