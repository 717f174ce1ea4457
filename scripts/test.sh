#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. At the end it prints
# how long each stage took (install, configure, build, checks, tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stages=()
stage() { # stage <name> <command...>: runs the command and keeps its time
  local name="$1" start rc
  shift
  start=$(date +%s)
  # A subshell outside any || keeps -e for every command of the stage.
  set +e
  (
    set -e
    "$@"
  )
  rc=$?
  set -e
  stages+=("$(printf '%-10s %5d s' "$name" $(($(date +%s) - start)))")
  return $rc
}
report() {
  echo "Czasy etapów:"
  printf '  %s\n' "${stages[@]}"
}
trap report EXIT
checks() {
  bash "$root/scripts/check-layering.sh" "$root"
  # No file-local name repeats within a library: its files share unity batches.
  python3 "$root/scripts/check-unity-names.py" "$ZORV_BUILD_DIR" "$root"
  # Every C++ file keeps the repository's format (.clang-format); a file that
  # differs fails the run with the lines clang-format would change.
  (cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 -n 100 clang-format --dry-run --Werror)
  # clang-tidy (.clang-tidy) on the sources the change touches; a finding fails the run.
  bash "$root/scripts/clang-tidy.sh"
}
tests() {
  cd "$ZORV_BUILD_DIR"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
}
export ZORV_BUILD_DIR="${ZORV_BUILD_DIR:-$root/build}"
stage install bash "$root/scripts/install-deps.sh"
stage configure bash "$root/scripts/build.sh" --configure-only \
  -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
stage build bash "$root/scripts/build.sh" --build-only
stage checks checks
stage tests tests
