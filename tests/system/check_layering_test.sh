#!/usr/bin/env bash
# The layering check itself: it passes on a copy of the tree, fails on every
# kind of forbidden include, hand-made save or window on the database layer
# planted in the copy, and lets windows include what they need.
set -uo pipefail
src="${1:?source root}"
check="$src/scripts/check-layering.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree"
(cd "$src" && tar cf - --exclude='./build*' --exclude=./.git --exclude=./tests --exclude=./bench .) | (cd "$tree" && tar xf -)

failures=0
expect() { # expect pass|fail <file> <include line>
  local want="$1" file="$2" line="$3"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >"$tree/$file"
  if bash "$check" "$tree" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  rm -f "$tree/$file"
  if [ "$got" != "$want" ]; then
    echo "FAILED: $file with '$line': expected $want, got $got" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  elif [ "$want" = fail ] && ! grep -q "^$file:1:" "$work/out"; then
    echo "FAILED: $file with '$line': the failure does not name the file" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

if ! bash "$check" "$tree" >"$work/out" 2>&1; then
  echo "FAILED: the check does not pass on the tree" >&2
  cat "$work/out" >&2
  failures=$((failures + 1))
fi
expect fail platform/db/Planted.h '#include "core/db/dBazaFB.h"'
expect fail platform/report/Planted.cpp '#include "schema/checks/dStartBazy.h"'
expect fail base/types/Planted.h '#include "platform/db/Value.h"'
expect fail base/model/Planted.cpp '#include "core/globals/Globals.h"'
expect fail core/db/Planted.cpp '#include <QWidget>'
expect fail core/db/Planted.cpp '#include <QtWidgets/QLabel>'
expect fail printing/text/Planted.cpp '#include <QPrinter>'
expect fail schema/Planted.cpp '#include "ui/alert.h"'
expect fail masterdata/Planted.cpp '#include "printing/windows/fPodglad.h"'
expect fail core/users/Planted.h '#include "app/fGlMenu.h"'
expect fail platform/data/Planted.cpp '#include "platform/widgets/DBGrid.h"'
expect fail admin/windows/Planted.cpp '#include "core/windows/fParamFK.h"'
expect pass masterdata/windows/Planted.cpp '#include <QWidget>'
expect pass admin/windows/Planted.cpp '#include "printing/windows/fPodglad.h"'
expect pass masterdata/windows/Planted.h '#include "ui/alert.h"'
expect pass platform/widgets/Planted.cpp '#include <QTableView>'
expect pass core/db/Planted.cpp '#include <QPainter>'
# Saves go through the seam of core/writer: no semaphore call, no monthly-balance procedure elsewhere.
expect fail cash/windows/Planted.cpp 'void f(core::TdmBazaFB& dm) { dm.Semaphore(3, 1); }'
expect fail registers/save/Planted.cpp 'void f(core::TdmBazaFB* dm) { dm->Semaphore(2, -1); }'
expect fail transfers/Planted.cpp 'const char* procedure = "P_AKTUFKMIES";'
expect pass cash/windows/Planted.cpp '// the seam takes the semaphore: no dm.Semaphore(3, 1) here'
expect pass core/writer/Planted.cpp 'void f(core::TdmBazaFB& dm) { dm.Semaphore(3, 1); }'
# A failed write is told by the save seam, never by a flag of its own.
expect fail takeover/items/Planted.cpp 'bool f(takeover::TakeOver& t) { return !t.WriteFailed; }'
expect fail cash/Planted.h 'struct Run { bool WriteFailed = false; };'
expect pass takeover/items/Planted.cpp '// no WriteFailed flag: the save answers whether it committed'
# The seam's own routines are reached through the save, never called around it.
expect fail ledger/posting/Planted.cpp 'void f(fb::Database& db, fb::Transaction& tr) { core::EnsureMonthOpen(db, tr, p); }'
expect fail cash/Planted.h 'inline int f(fb::Database& db, fb::Transaction& tr) { return NextRegisterPosition(db, tr, 3, {}); }'
expect fail bank/cards/Planted.cpp '    core::LockRegisterRow(db, tr, 3);'
expect fail takeover/items/Planted.cpp 'void f(fb::Database& db, fb::Transaction& tr) { core::EnsureMonthOpen(db, tr, p); }'
expect fail transfers/windows/Planted.cpp 'core::AddToMonthBalance(db, tr, y, p, 1, a, wn, ma);'
expect fail registers/save/Planted.cpp '    zapis_.UpdateAccountMonth(year, month, 1, 0, account, wn, ma, true);'
expect fail cash/lines/Planted.h 'inline void f(core::TdmFBDane& d) { d.UpdateAccountMonth(y, m, 1, a, wn, ma, true); }'
expect pass registers/save/Planted.cpp '    save.addToMonthBalance(year, month, 1, 0, account, wn, ma);'
expect pass core/writer/Planted.cpp 'void TdmZapis::UpdateAccountMonth(int year, int month) {}'
expect pass ledger/posting/Planted.cpp '// refused by save.refuseClosed, which calls EnsureMonthOpen'
expect pass ledger/posting/Planted.cpp 'void f(core::Save& save) { save.refuseClosed(p); save.nextPosition(3, s); }'
expect pass core/writer/Planted.cpp 'void f(fb::Database& db, fb::Transaction& tr) { core::EnsureMonthOpen(db, tr, p); }'
# The writer's transaction is reached through the save, never named around it.
expect fail registers/save/Planted.cpp 'fb::Transaction& tr = zapis_.IBTRZapis();'
expect fail server/accounting/Planted.cpp 'fb::execute(db, core::dmZapis().IBTRZapis(), sql);'
expect fail masterdata/Planted.h 'inline fb::Transaction& f(core::TdmZapis& z) { return z.IBTRZapis(); }'
expect pass registers/save/Planted.cpp '// the body writes in save.transaction(), never IBTRZapis'
expect pass core/writer/Planted.cpp 'fb::Transaction& tr = zapis.IBTRZapis();'
# Windows catch std::exception and show core::ErrorText: no platform/db include.
expect fail cash/windows/Planted.cpp '#include "platform/db/Error.h"'
expect fail ledger/windows/Planted.h '#include "platform/db/Database.h"'
expect fail ui/Planted.cpp '#include <platform/db/Query.h>'
expect fail app/Planted.cpp '  #  include "platform/db/Statements.h"'
expect pass cash/windows/Planted.cpp '#include "core/helpers/ErrorTexts.h"'
expect pass cash/Planted.cpp '#include "platform/db/Error.h"'
expect pass platform/widgets/Planted.cpp '#include "platform/db/Value.h"'
# Lists own a data::OwnedList, writes go through core::Save: no new
# transaction member in a header outside the database layer.
expect fail cash/reports/Planted.h 'std::unique_ptr<fb::Transaction> tr_;'
expect fail ledger/Planted.h '    fb::Transaction read_;'
expect pass platform/data/Planted.h 'std::unique_ptr<fb::Transaction> tr_;'
expect pass core/writer/Planted.h 'std::unique_ptr<fb::Transaction> tr_;'
expect pass cash/reports/Planted.h '    data::OwnedList list_;'
if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "layering check test: every case as expected"
