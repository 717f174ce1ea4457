#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
export ZORV_BUILD_DIR="${ZORV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
bash "$root/scripts/check-layering.sh" "$root"
# Every C++ file keeps the repository's format (.clang-format); a file that
# differs fails the run with the lines clang-format would change.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 -n 100 clang-format --dry-run --Werror)
# clang-tidy (.clang-tidy) on the sources the change touches; a finding fails the run.
bash "$root/scripts/clang-tidy.sh"
cd "$ZORV_BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
