#!/usr/bin/env bash
# Where no pseudo-terminal can be opened (a chroot or a container without
# devpts), the tests that give the console a terminal report themselves
# skipped with a note that says so: the unit test through GoogleTest's skip,
# the matrix rows marked console_on_terminal with the matrix's status 77.
# Where one can be opened they run and pass.
#
#   no_pseudo_terminal.sh BIN_DIR UNIT_TEST_BINARY TABLE
#
# The missing terminal is brought about two ways: QUORVIX_TEST_PTMX names
# another master device for the probe (one that opens but is no master, one
# that does not exist), and, as root, a mount namespace with an empty devpts
# and /dev/null in place of /dev/ptmx, as such a container has them.
set -u
bin_dir=$(cd "$1" && pwd)
unit_tests=$2
table=$3
matrix=$(cd "$(dirname "$0")" && pwd)/bad_inputs.sh
unit_test=RuntimeEnding.ConsoleOnATerminalIsWrittenLineByLine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
marked_rows=$(grep -c '^[^#].*console_on_terminal' "$table")
failures=0 n=0
fail() { echo "FAIL [$what]: $*"; failed=1; }

# Runs COMMAND... for the unit test and for the matrix rows; OUTCOME is
# "skipped" or "run".
check() {
  local outcome=$1
  shift
  n=$((n + 1)); failed=0
  "$@" "$unit_tests" --gtest_filter="$unit_test" >"$work/unit" 2>&1
  local got=$?
  [ $got = 0 ] || fail "the unit test ended with status $got: $(tail -c 300 "$work/unit")"
  if [ "$outcome" = skipped ]; then
    grep -qF "[  SKIPPED ] $unit_test" "$work/unit" || fail "the unit test was not skipped: $(tail -c 300 "$work/unit")"
    grep -qF "no pseudo-terminal can be opened (" "$work/unit" || fail "the unit test's skip has no note"
  else
    grep -qF "[       OK ] $unit_test" "$work/unit" || fail "the unit test did not pass: $(tail -c 300 "$work/unit")"
  fi
  # Without script(1) the matrix skips these rows for that first.
  if ! command -v script >/dev/null; then
    [ $failed = 0 ] && echo "ok [$what] (the matrix rows not checked: no script(1))" || failures=$((failures + 1))
    return
  fi
  "$@" bash "$matrix" "$bin_dir" "$table" --marked=console_on_terminal >"$work/matrix" 2>&1
  local matrix_got=$?
  if [ "$outcome" = skipped ]; then
    [ $matrix_got = 77 ] || fail "the matrix ended with status $matrix_got, expected 77: $(tail -c 300 "$work/matrix")"
    [ "$(grep -c "^note: .* skipped, no pseudo-terminal can be opened (" "$work/matrix")" = "$marked_rows" ] ||
      fail "not every marked row has the note: $(head -c 300 "$work/matrix")"
    grep -qx "0 rows, 0 failed, $marked_rows skipped" "$work/matrix" || fail "the matrix summary: $(tail -n 1 "$work/matrix")"
  else
    [ $matrix_got = 0 ] || fail "the matrix ended with status $matrix_got, expected 0: $(tail -c 300 "$work/matrix")"
    grep -qx "$marked_rows rows, 0 failed" "$work/matrix" || fail "the matrix summary: $(tail -n 1 "$work/matrix")"
  fi
  [ $failed = 0 ] && echo "ok [$what]" || failures=$((failures + 1))
}

for device in /dev/null "$work/no_such_device"; do
  what="QUORVIX_TEST_PTMX=$device"
  check skipped env "QUORVIX_TEST_PTMX=$device"
done

# The mount namespace's command: its arguments after the namespace is set up.
in_namespace_without_devpts() {
  unshare --mount bash -c 'mount -t tmpfs tmpfs /dev/pts && { [ -L /dev/ptmx ] || mount --bind /dev/null /dev/ptmx; } &&
    exec "$@"' namespace "$@"
}
if [ "$(id -u)" = 0 ] && in_namespace_without_devpts true 2>/dev/null; then
  what="a mount namespace without devpts"
  check skipped in_namespace_without_devpts
else
  echo "note: the case of a mount namespace without devpts needs root and unshare(1)"
fi

if why=$("$bin_dir/quorvix_pty_probe"); then
  what="a pseudo-terminal can be opened"
  check run env
else
  echo "note: the tests do not run here as they do where a pseudo-terminal can be opened: $why"
fi

echo "$n cases, $failures failed"
[ $failures = 0 ]
