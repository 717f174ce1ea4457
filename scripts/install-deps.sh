#!/usr/bin/env bash
# Installs every Debian package the project needs and prepares Firebird.
# Safe to run more than once.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  # a faster linker for the many test and benchmark programs
  lld
  # the format and clang-tidy checks of scripts/test.sh
  clang-format clang-tidy
  # Firebird 3: embedded engine, server, tools and client headers
  firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
  # label printers on serial ports
  qt6-serialport-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # headless windows and fonts with Polish letters
  xvfb xauth fonts-dejavu-core
  # the suite run under another clock (a leap day, the last day of a year)
  faketime
  # PDF text and page images of printouts in the tests
  poppler-utils
  # Polish captions of the standard buttons and dialogs
  qt6-translations-l10n
  # password hashes
  libsodium-dev
  # spreadsheet export (XLSX), reading workbooks (XLSX, and the older XLS through freexl)
  libxlsxwriter-dev libminizip-dev libfreexl-dev
  # HTTP, mail and file transfers; a local SMTP server in the tests
  libcurl4-openssl-dev python3-aiosmtpd
  # formulas of the register templates
  libmuparser-dev
  # Paradox tables of the older DOS program
  pxlib-dev
  # written XML checked against its published schema in the tests
  libxml2-dev
)

if ! dpkg -s "${PACKAGES[@]}" >/dev/null 2>&1; then
  # The server package asks for a SYSDBA password; keep it non-interactive.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | debconf-set-selections || true
  apt-get update
  apt-get install -y --no-install-recommends "${PACKAGES[@]}"
fi

# External functions of ib_udf/fbudf are declared by the schema; allow them.
# This is the only line the script changes in the engine's configuration.
conf=/etc/firebird/3.0/firebird.conf
if [ -f "$conf" ]; then
  if ! grep -Eq '^[[:space:]]*UdfAccess[[:space:]]*=[[:space:]]*Restrict[[:space:]]+UDF' "$conf"; then
    sed -i -E 's/^[[:space:]]*UdfAccess[[:space:]]*=.*$//' "$conf"
    printf '\nUdfAccess = Restrict UDF\n' >> "$conf"
  fi
fi

# The server package writes a SYSDBA password into SYSDBA.password, but on a
# machine whose services do not start while packages install it never reaches
# the server's security database. Make the file's password the one the
# security database holds; start nothing (the tests start the server they use).
bash "$(dirname "$0")/firebird-server.sh" sysdba
