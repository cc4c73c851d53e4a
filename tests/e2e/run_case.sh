#!/usr/bin/env bash
# Runs one end-to-end case: the program in a scratch copy of the case's input
# files, then compares the exit status, the console and every expected file
# byte for byte.
#
#   run_case.sh CASE_DIR BIN_DIR
#
# A case directory holds:
#   input/            files copied into the scratch directory before the run
#   program           optional: the program to run (default QUORVIX_v1.7)
#   stdin             optional: standard input of the run (default: none)
#   expected/status   the exit status
#   expected/stdout   the console, byte for byte
#   expected/stderr   optional: text the error stream must contain
#   expected/files/   files the scratch directory must hold, byte for byte
#   expected/absent   optional: names of files that must not exist after the run
# With UPDATE_GOLDEN=1 the status, console and the files already listed under
# expected/files are rewritten from the run instead of compared.
set -u
case_dir=$(cd "$1" && pwd)
bin_dir=$2
program=QUORVIX_v1.7
[ -f "$case_dir/program" ] && program=$(tr -d ' \n' < "$case_dir/program")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -d "$case_dir/input" ]; then
  cp -a "$case_dir/input/." "$scratch/"
fi
stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin="$case_dir/stdin"

(cd "$scratch" && exec timeout 120 "$bin_dir/$program" <"$stdin" >"$scratch/.stdout" 2>"$scratch/.stderr")
status=$?

if [ "${UPDATE_GOLDEN:-0}" = 1 ]; then
  mkdir -p "$case_dir/expected/files"
  echo "$status" > "$case_dir/expected/status"
  cp "$scratch/.stdout" "$case_dir/expected/stdout"
  for f in "$case_dir/expected/files/"*; do
    [ -e "$f" ] || continue
    name=$(basename "$f")
    if [ -e "$scratch/$name" ]; then cp "$scratch/$name" "$f"; else echo "missing after the run: $name"; fi
  done
  echo "updated $(basename "$case_dir") (status $status)"
  exit 0
fi

failed=0
report() { echo "FAIL $(basename "$case_dir"): $*"; failed=1; }

expected_status=$(tr -d ' \n' < "$case_dir/expected/status")
[ "$status" = "$expected_status" ] || report "exit status $status, expected $expected_status"
if [ "$status" -ge 124 ] && [ "$status" -le 127 ]; then report "the run timed out or could not start"; fi
if [ "$expected_status" != 0 ]; then
  grep -q "QUORVIX: error " "$scratch/.stderr" || report "no diagnostic on the error stream (ended by a signal?)"
fi
if ! cmp -s "$scratch/.stdout" "$case_dir/expected/stdout"; then
  report "console differs:"
  diff "$case_dir/expected/stdout" "$scratch/.stdout" | head -20
fi
if [ -f "$case_dir/expected/stderr" ]; then
  while IFS= read -r want; do
    [ -n "$want" ] || continue
    grep -qF -- "$want" "$scratch/.stderr" || report "error stream lacks: $want (it holds: $(head -c 300 "$scratch/.stderr"))"
  done < "$case_dir/expected/stderr"
fi
for f in "$case_dir/expected/files/"*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  if [ ! -e "$scratch/$name" ]; then
    report "missing file $name"
  elif ! cmp -s "$scratch/$name" "$f"; then
    report "file $name differs:"
    diff "$f" "$scratch/$name" | head -20
  fi
done
if [ -f "$case_dir/expected/absent" ]; then
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    [ -e "$scratch/$name" ] && report "file $name should not exist"
  done < "$case_dir/expected/absent"
fi
[ $failed = 0 ] && echo "ok $(basename "$case_dir")"
exit $failed
