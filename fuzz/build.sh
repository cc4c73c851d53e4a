#!/usr/bin/env bash
# Builds the three libFuzzer targets with clang into OUT_DIR (default
# build-fuzz/ in the repository, which git ignores):
#
#   fuzz/build.sh [OUT_DIR]
#
# The sources are those of the main project's quorvix_runtime, quorvix_common
# and quorvix_later object libraries, read from CMakeLists.txt so that the two
# builds stay in step. Not part of the CMake build or of CI.
#
# clang 14's libFuzzer runtime comes with Debian's clang package; where
# -fsanitize=fuzzer fails to link, install libclang-rt-14-dev (or
# libfuzzer-14-dev) with apt-get.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$repo/build-fuzz}
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out/obj"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -ffp-contract=off -fno-fast-math
       -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I"$repo")

# Source files of one OBJECT library of the main CMakeLists.
library_sources() {
  awk -v lib="$1" '
    $0 ~ "add_library\\(" lib " OBJECT" { on = 1; sub(".*OBJECT", "") }
    on { line = $0; closing = sub("\\).*", "", line); n = split(line, w, /[ \t]+/)
         for (i = 1; i <= n; i++) if (w[i] ~ /\.cpp$/) print w[i]
         if (closing) on = 0 }' "$repo/CMakeLists.txt"
}

sources=$( { library_sources quorvix_runtime; library_sources quorvix_common; library_sources quorvix_later; } )
[ -n "$sources" ] || { echo "build.sh: no sources found in CMakeLists.txt" >&2; exit 1; }

# An object is rebuilt when its source or any header of the project is newer.
objects=()
stale=()
for src in $sources; do
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$repo/$src" -nt "$obj" ] || [ -n "$(find "$repo/core" "$repo/construction" \
       "$repo/portfolio" "$repo/seeding" -name '*.h' -newer "$obj" -print -quit)" ]; then
    stale+=("$src")
  fi
done
pids=()
for src in "${stale[@]+"${stale[@]}"}"; do
  obj="$out/obj/$(echo "$src" | tr '/' '_').o"
  "$cxx" "${flags[@]}" -c "$repo/$src" -o "$obj" &
  pids+=($!)
done
for p in "${pids[@]+"${pids[@]}"}"; do wait "$p"; done

# counter_pages.cpp is compiled without instrumentation and must come last:
# it closes .data on a page boundary, just before the coverage counters.
"$cxx" -std=c++20 -O1 -Wall -Wextra -c "$repo/fuzz/counter_pages.cpp" -o "$out/obj/counter_pages.o"
for target in fuzz_freeform_reader fuzz_fixed_readers fuzz_setup; do
  "$cxx" "${flags[@]}" "$repo/fuzz/$target.cpp" "${objects[@]}" "$out/obj/counter_pages.o" -o "$out/$target"
done
echo "fuzz targets built in $out"
