#!/usr/bin/env bash
# Builds both programs and every test in build/ (Release) and runs the tests:
# the unit tests, the end-to-end cases and the bad-input matrix.
#
#   tools/test.sh
#
# On Debian or Ubuntu it first installs what the machine lacks of cmake, make,
# g++ and libgtest-dev with apt-get (apt-get update first), when it runs as
# root or sudo is there. Elsewhere it names the commands that are missing and
# stops; CMake then looks for GoogleTest itself.
# JOBS sets the number of parallel compilations and tests (default: the
# number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
[ -n "${CXX:-}" ] || command -v c++ >/dev/null || command -v g++ >/dev/null || need+=(g++)
# Where GoogleTest is elsewhere than Debian puts it, CMake finds it or says so.
if command -v apt-get >/dev/null; then
  [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ] || need+=(libgtest-dev)
fi

if [ ${#need[@]} -gt 0 ]; then
  if ! command -v apt-get >/dev/null; then
    echo "test.sh: missing: ${need[*]}. Install CMake 3.13 or later, make, a C++20 compiler" \
      "(GCC 11 or later, or Clang with libstdc++ 11 or later) and GoogleTest 1.10 or later," \
      "then run this again." >&2
    exit 1
  fi
  if [ "$(id -u)" = 0 ]; then
    as_root=
  elif command -v sudo >/dev/null; then
    as_root=sudo
  else
    echo "test.sh: missing: ${need[*]}. As root, run apt-get install ${need[*]}," \
      "then run this again." >&2
    exit 1
  fi
  echo "test.sh: installing ${need[*]}"
  $as_root apt-get update -qq
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVIX_TESTS=ON
cmake --build build -j "$jobs"
cd build
ctest --output-on-failure -j "$jobs" </dev/null
