#!/usr/bin/env bash
# Configures and builds the project into build/ (or $ZORV_BUILD_DIR).
# --configure-only and --build-only do one of the two steps.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORV_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
configure=1 compile=1
case "${1:-}" in
  --configure-only) compile=0; shift ;;
  --build-only) configure=0; shift ;;
esac
if [ "$configure" = 1 ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ZORV_BUILD_TYPE:-Release}" "$@" >/dev/null
fi
if [ "$compile" = 1 ]; then
  cmake --build "$build" -j "$jobs"
fi
