#!/usr/bin/env bash
# Builds the libFuzzer targets and runs one of them, or all three in parallel,
# for the given number of seconds, then prints a summary per target.
#
#   tools/fuzz.sh fuzz_freeform_reader|fuzz_fixed_readers|fuzz_setup|all SECONDS
#
# Build and results go to $FUZZ_BUILD_DIR (default build-fuzz/ in the
# repository, ignored by git): the targets, a working corpus per target
# (seeded from fuzz/corpus/<target>, which is only read), crash reproducers
# under artifacts/<target>/ and the log of each run. Needs clang++ with
# libFuzzer (Debian: clang-14; if -fsanitize=fuzzer fails to link, apt-get
# install libclang-rt-14-dev or libfuzzer-14-dev). Fuzzing runs only from here,
# never in CI.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
targets_all=(fuzz_freeform_reader fuzz_fixed_readers fuzz_setup)

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET|all SECONDS   (targets: ${targets_all[*]})" >&2
  exit 2
fi
case $1 in
  all) targets=("${targets_all[@]}") ;;
  fuzz_freeform_reader|fuzz_fixed_readers|fuzz_setup) targets=("$1") ;;
  *) echo "$0: unknown target '$1'" >&2; exit 2 ;;
esac
seconds=$2

"$repo/fuzz/build.sh" "$out"

# A single allocation of the program may reach 2 GiB (larger ones it refuses
# itself with error 41), so libFuzzer's own malloc limit sits above that; each
# input runs in a child with its own CPU and address-space limits.
run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  local dict=()
  [ -f "$repo/fuzz/$t.dict" ] && dict=(-dict="$repo/fuzz/$t.dict")
  "$out/$t" "$out/corpus/$t" "$repo/fuzz/corpus/$t" "${dict[@]+"${dict[@]}"}" \
    -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -malloc_limit_mb=4096 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" >"$out/$t.log" 2>&1
}

pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
done
status=0
results=()
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then results+=(ok); else results+=(FAILED); status=1; fi
done

echo
echo "target                  result   executions   seconds   corpus   artifacts"
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || true)
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$out/$t.log" | grep -o '[0-9]* second' | grep -o '[0-9]*' || true)
  corpus=$(find "$out/corpus/$t" -type f | wc -l)
  artifacts=$(find "$out/artifacts/$t" -type f | wc -l)
  printf '%-23s %-8s %-12s %-9s %-8s %s\n' "$t" "${results[$i]}" "${execs:-?}" "${time:-?}" "$corpus" "$artifacts"
done
[ $status -eq 0 ] || echo "see $out/<target>.log and $out/artifacts/<target>/ for the failing input"
exit $status
