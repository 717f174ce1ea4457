#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program on a local embedded
# database in the working folder run/ (created with "firma.ini" on first use).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
ZORV_BUILD_BENCH=OFF bash "$root/scripts/build.sh" -DZORV_BUILD_TESTS=OFF -DZORV_BUILD_BENCH=OFF
work="${ZORV_DIR:-$root/run}"
mkdir -p "$work"
if [ ! -f "$work/firma.ini" ]; then
  # An empty server means the embedded engine; the database file lives in the working folder.
  # The ini file will hold passwords of other servers: only its owner reads it.
  (umask 077 && printf '[FK]\nSerwerBazy=\nSciezkaDoBazy=%s/\nBazaSQL=ZORV.GDB\nSerwerBazyTemp=\nSciezkaDoBazyTemp=%s/\n' \
    "$work" "$work" > "$work/firma.ini")
fi
chmod 600 "$work/firma.ini"
export ZORV_DIR="$work"
export NrKomputera="${NrKomputera:-1}"
cd "$work"
bin="${ZORV_BUILD_DIR:-$root/build}/app/zorv"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under Xvfb."
  exec xvfb-run -a "$bin" "$@"
fi
exec "$bin" "$@"
