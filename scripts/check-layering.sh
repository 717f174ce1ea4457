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
#     automatic posting's block, which run on the server, name the procedure.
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
  -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) ! -path ./ledger/automat/AutomaticPosting.cpp -print0 |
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
exit $status
