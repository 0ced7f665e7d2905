#!/usr/bin/env bash
# Checks scripts/ctest-retry on the small project in cmake/tests/retry/: a clean run says its list
# of second-attempt passes is empty, a test made to fail once is listed and the run passes, a test
# that fails twice fails the run and is not listed.
#   ctest_retry_check.sh <source folder> <work folder>
set -u
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
cmake -S "$source_dir/cmake/tests/retry" -B "$work/build" >/dev/null || exit 1
cd "$work/build" || exit 1
failures=0
check() {  # description, condition...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
run() {  # env assignments... -> output in $out, status in $status
  out=$(env "$@" TARVIX_JOBS=2 "$source_dir/scripts/ctest-retry" 2>&1)
  status=$?
}
listed() { grep -qx "$1" Testing/second-attempt-passes.txt; }

run TARVIX_FAIL_ONCE= TARVIX_FAIL_ALWAYS=
check "a clean run passes" test $status -eq 0
check "a clean run says its list is empty" \
  grep -q "^== Tests that passed only at their second attempt: none$" <<<"$out"

run TARVIX_FAIL_ONCE="$work/marker" TARVIX_FAIL_ALWAYS=
check "a test that failed once does not fail the run" test $status -eq 0
check "it is listed under the heading" grep -A1 -q "^== Tests that passed only at their second attempt (1):$" <<<"$out"
check "its name is in the list" grep -q "^   fails_once$" <<<"$out"
check "the list is written to a file" listed fails_once

rm -f "$work/marker"
run TARVIX_FAIL_ONCE="$work/marker" TARVIX_FAIL_ALWAYS=1
check "a test that fails twice fails the run" test $status -ne 0
check "the test that failed once is still listed" listed fails_once
check "the test that failed twice is not" bash -c "! grep -q fails_always Testing/second-attempt-passes.txt"

if [ $failures -ne 0 ]; then
  echo "--- last output:"
  echo "$out"
  exit 1
fi
