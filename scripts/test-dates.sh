#!/usr/bin/env bash
# Runs every test with the clock set to days that catch date faults: a leap
# day, and the last half hour of a year (a run that crosses midnight into the
# next year). The clock runs on from the given moment. The embedded Firebird
# engine works inside the test programs and sees the same clock; a Firebird
# server that was already running keeps its own.
#
#   bash scripts/test-dates.sh            # build, then both runs
#   bash scripts/test-dates.sh -R Vat     # extra arguments go to ctest
#
# Exits non-zero when any run has a failing test.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
command -v faketime >/dev/null || {
  echo "faketime is missing: bash scripts/install-deps.sh installs it" >&2
  exit 2
}
export ZORV_BUILD_DIR="${ZORV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=ON || exit 2
cd "$ZORV_BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
jobs="${ZORV_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}"

failed=()
for moment in '2028-02-29 10:00:00' '2027-12-31 23:30:00'; do
  echo "=== tests at $moment"
  if ! faketime "$moment" ctest --output-on-failure -j "$jobs" --timeout 600 "$@"; then
    failed+=("$moment")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  printf 'failing tests at: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "every test passed on both days"
