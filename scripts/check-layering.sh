#!/usr/bin/env bash
# The layering check: fails when a file includes a header of a layer above it.
#   - base/ includes only base/;
#   - platform/ includes only base/ and platform/;
#   - a logic library (any folder that is not a windows folder) includes no
#     windows header: nothing of a windows/ folder, ui/, app/ or
#     platform/widgets/, and no Qt Widgets, Print Support or Charts header;
#   - a subsystem's windows include no other subsystem's windows (they open
#     them by name): only their own and the shared ones of printing/windows,
#     export/windows and masterdata/windows;
#   - the record semaphore routine is called, and the monthly-balance
#     procedure P_AKTUFKMIES named, only by the save seam of core/writer
#     (saves go through core::Save); the PSQL builders of server/ and the
#     automatic posting's block, which run on the server, name the procedure;
#   - no flag of its own tells a failed write (WriteFailed): the save seam's
#     answer and report do;
#   - the routines the seam composes (EnsureMonthOpen, LockRegisterRow,
#     NextRegisterPosition, AddToMonthBalance, the writer module's former
#     UpdateAccountMonth) are called only inside core/writer (and server/);
#     a writer reaches them through its save;
#   - the writer module's own transaction (IBTRZapis) is named only inside
#     core/writer: a save body uses save.transaction(), a read outside a save
#     a read-only transaction of its own;
#   - the windows (windows/ folders, ui/, app/) include nothing of platform/db:
#     they catch std::exception and show core::ErrorText (core/helpers/ErrorTexts.h),
#     and the logic they call owns the statements and lists;
# Usage: check-layering.sh [source root] (default: this checkout).
set -uo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root" || exit 2

# The Qt headers that only windows may include: the class headers of the
# widget modules, as installed.
qt_headers="${ZORV_QT_HEADERS:-$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)}"
[ -d "$qt_headers" ] || qt_headers=/usr/include/x86_64-linux-gnu/qt6
widget_names=""
for module in QtWidgets QtPrintSupport QtCharts; do
  [ -d "$qt_headers/$module" ] || continue
  widget_names+=$(find "$qt_headers/$module" -maxdepth 1 -type f ! -name '*.h' -printf '%f\n')$'\n'
done
if [ -z "$widget_names" ]; then
  echo "check-layering: no Qt Widgets headers found under $qt_headers" >&2
  exit 2
fi
# Every include of every project source outside the tests, benchmarks and
# build trees, as file:line:text, judged by one awk program.
status=0
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 |
  xargs -0 -r grep -H -n '^[[:space:]]*#[[:space:]]*include' |
  awk -v names="$widget_names" '
    function windows_path(p) { return p ~ /^(app|ui|platform\/widgets|windows)\// || p ~ /\/windows\// }
    function owner(p) { return match(p, /^.*\/windows\//) ? substr(p, 1, RLENGTH - 9) : "" }
    function fail(msg) { print where ": " msg > "/dev/stderr"; failures++ }
    BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") widget[list[i]] = 1 }
    {
      file = $0; sub(/^\.\//, "", file)
      split(file, parts, ":"); file = parts[1]; lineno = parts[2]
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      where = file ":" lineno
      if (match(text, /"[^"]+"/)) {
        inc = substr(text, RSTART + 1, RLENGTH - 2)
        if (inc !~ /\//) next   # the file'"'"'s own folder
        if (file ~ /^base\// && inc !~ /^base\//) fail("the base layer includes " inc)
        if (file ~ /^platform\// && inc !~ /^(base|platform)\//) fail("the platform layer includes " inc)
        if (!windows_path(file) && windows_path(inc)) fail("a logic library includes the windows header " inc)
        if (owner(file) != "" && owner(inc) != "" && owner(inc) != owner(file) &&
            owner(inc) !~ /^(printing|export|masterdata|base\/interaction)$/)
          fail("the windows of " owner(file) " include the windows of " owner(inc) ": open them by name")
      } else if (match(text, /<[^>]+>/)) {
        inc = substr(text, RSTART + 1, RLENGTH - 2)
        if (windows_path(file)) next
        name = inc; sub(/^.*\//, "", name)
        if (inc ~ /^(QtWidgets|QtPrintSupport|QtCharts)\// || (inc !~ /\// && (name in widget)))
          fail("a logic library includes the Qt windows header <" inc ">")
      }
    }
    END {
      if (failures > 0) { print "check-layering: " failures " forbidden include(s)" > "/dev/stderr"; exit 1 }
      print "check-layering: the layers hold"
    }' || status=1

# The save seam: a save composed by hand is refused.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \
  -o -path ./core/writer -o -path ./server \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) ! -path ./ledger/automat/AutomaticPosting.cpp ! -path ./vat/jpk/JpkImport.cpp -print0 |
  xargs -0 -r grep -H -n -E '((\.|->)[[:space:]]*Semaphore[[:space:]]*\(|P_AKTUFKMIES)' |
  awk '
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":")
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      if (text ~ /^[[:space:]]*\/\//) next   # a comment
      print parts[1] ":" parts[2] ": a save composed by hand (semaphore or P_AKTUFKMIES): use core::Save" > "/dev/stderr"
      failures++ }
    END {
      if (failures > 0) { print "check-layering: " failures " save(s) outside the save seam" > "/dev/stderr"; exit 1 }
      print "check-layering: every save goes through the seam"
    }' || status=1
# A write that fails is told by the save seam alone: no flag of its own
# (the take-over's former WriteFailed) says so beside it.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 |
  { xargs -0 -r grep -H -n -w 'WriteFailed' || true; } |   # none found is the good case
  awk '
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":")
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      if (text ~ /^[[:space:]]*\/\//) next   # a comment
      print parts[1] ":" parts[2] ": a failed write told by a flag of its own (WriteFailed): make the write a body of core::Save, whose answer and report say it" > "/dev/stderr"
      failures++ }
    END {
      if (failures > 0) { print "check-layering: " failures " write failure flag(s) beside the save seam" > "/dev/stderr"; exit 1 }
      print "check-layering: no write failure flag beside the save seam"
    }' || status=1
# The routines the seam composes (closed months, the register's row lock,
# its next position, the monthly balances, also under the writer module's
# former name UpdateAccountMonth) are private to core/writer: a
# writer reaches them through the save it runs in (save.refuseClosed,
# save.lockRegister, save.nextPosition, save.addToMonthBalance). The PSQL
# builders of server/ run on the server.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \
  -o -path ./core/writer -o -path ./server \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 |
  { xargs -0 -r grep -H -n -w -E '(EnsureMonthOpen|NextRegisterPosition|LockRegisterRow|AddToMonthBalance|UpdateAccountMonth)' || true; } |
  awk '
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":")
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      if (text ~ /^[[:space:]]*\/\//) next   # a comment
      print parts[1] ":" parts[2] ": a routine of the save seam called around it: write in a core::Save body through its save (refuseClosed, lockRegister, nextPosition, addToMonthBalance)" > "/dev/stderr"
      failures++ }
    END {
      if (failures > 0) { print "check-layering: " failures " call(s) around the save seam" > "/dev/stderr"; exit 1 }
      print "check-layering: nothing goes around the save seam"
    }' || status=1
# The writer module's transaction is the save's: outside core/writer a body
# reaches it as save.transaction(), and nothing writes in it around a save.
# Tests and benches that simulate a save by hand may name it.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \
  -o -path ./core/writer \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 |
  { xargs -0 -r grep -H -n -w 'IBTRZapis' || true; } |
  awk '
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":")
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      if (text ~ /^[[:space:]]*\/\//) next   # a comment
      print parts[1] ":" parts[2] ": the writer transaction named around the save seam: in a core::Save body use save.transaction(), to read outside a save a read-only transaction" > "/dev/stderr"
      failures++ }
    END {
      if (failures > 0) { print "check-layering: " failures " use(s) of the writer transaction around the save seam" > "/dev/stderr"; exit 1 }
      print "check-layering: the writer transaction is reached only through the save"
    }' || status=1
# No window reaches the database layer: lists and statements belong to the
# logic the window calls.
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \
  -o -path ./platform \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -print0 |
  xargs -0 -r grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]platform/db/' |
  awk '
    function windows_path(p) { return p ~ /^(app|ui|windows)\// || p ~ /\/windows\// }
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":"); file = parts[1]
      if (!windows_path(file)) next
      print file ":" parts[2] ": a window includes the database layer: catch std::exception and show core::ErrorText (core/helpers/ErrorTexts.h); statements and lists belong to the logic it calls" > "/dev/stderr"
      failures++ }
    END {
      if (failures > 0) { print "check-layering: " failures " window(s) on the database layer" > "/dev/stderr"; exit 1 }
      print "check-layering: no window includes the database layer"
    }' || status=1

# Transactions belong to the database layer, the session's data module and
# the save seam: a header elsewhere that owns one (a list to show, a write to
# make) uses data::OwnedList or core::Save instead. The headers that still
# do are listed in scripts/transaction-holders.txt, which only shrinks.
holders="$root/scripts/transaction-holders.txt"
[ -f "$holders" ] || holders=/dev/null
find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path ./.git -o -path ./cmake \
  -o -path ./platform -o -path ./core/writer \) -prune \
  -o -type f \( -name '*.h' -o -name '*.hpp' \) -print0 |
  xargs -0 -r grep -H -n -E 'unique_ptr<[[:space:]]*fb::Transaction[[:space:]]*>|^[[:space:]]*(std::optional<)?fb::Transaction>?[[:space:]]+[A-Za-z_]+[[:space:]]*[;{(]' |
  awk -v holders="$holders" '
    BEGIN { while ((getline line < holders) > 0) if (line !~ /^#/ && line != "") listed[line] = 1 }
    { file = $0; sub(/^\.\//, "", file); split(file, parts, ":"); file = parts[1]
      text = $0; sub(/^[^:]*:[^:]*:/, "", text)
      if (text ~ /^[[:space:]]*\/\//) next   # a comment
      owning[file] = 1
      if (file in listed) next
      print file ":" parts[2] ": a transaction member outside the database layer: use data::OwnedList for a list, core::Save for a write" > "/dev/stderr"
      failures++ }
    END {
      for (file in listed) if (!(file in owning)) {
        print file ": listed in scripts/transaction-holders.txt, but owns no transaction: take it off the list" > "/dev/stderr"
        failures++
      }
      if (failures > 0) { print "check-layering: " failures " transaction member(s) outside the database layer" > "/dev/stderr"; exit 1 }
      print "check-layering: no new transaction members outside the database layer"
    }' || status=1
exit $status
