#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
export ZORV_BUILD_DIR="${ZORV_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" -DZORV_BUILD_TESTS=ON -DZORV_BUILD_BENCH=ON
bash "$root/scripts/check-layering.sh" "$root"
cd "$ZORV_BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 600
