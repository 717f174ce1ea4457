#!/usr/bin/env bash
# Runs clang-tidy (the repository's .clang-tidy) on the C++ sources a change
# touches and fails on any finding. A change is what differs from the
# previous commit (uncommitted edits included), or from ZORV_TIDY_BASE when
# it names a revision (a branch's merge-base with main, say); a clone without
# history checks only uncommitted edits. A changed header brings in the
# source of the same name; the headers a source includes are checked with it
# (HeaderFilterRegex). The whole tree takes hours of processor time, so only
# the touched files are checked; ZORV_TIDY_ALL=1 checks every source.
# Needs the build's compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORV_BUILD_DIR:-$root/build}"
cd "$root"
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "clang-tidy: $db missing (configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)" >&2
  exit 1
fi

if [ "${ZORV_TIDY_ALL:-0}" = 1 ]; then
  changed="$(git ls-files '*.cpp' '*.h')"
else
  if [ -n "${ZORV_TIDY_BASE:-}" ]; then base="$ZORV_TIDY_BASE"
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then base=HEAD~1
  else base=HEAD
  fi
  changed="$(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')"
fi

# The build force-includes the common header, which the compiler has
# precompiled in its own format beside it; clang cannot read that file, so
# clang-tidy reads the same header through a copy that has no precompiled twin.
# A unity build compiles a batch file that includes several sources: each of
# them gets the batch's command of its own, so that it is checked as itself.
tidy_db="$build/tidy"
mkdir -p "$tidy_db"
for pch in "$build"/CMakeFiles/*/cmake_pch.hxx; do
  [ -f "$pch" ] && cp "$pch" "${pch%.hxx}_tidy.hxx"
done
python3 - "$db" "$tidy_db/compile_commands.json" <<'PY'
import json, re, sys
entries = []
for e in json.load(open(sys.argv[1])):
    e["command"] = re.sub(r"/cmake_pch\.hxx(?=[ \"])", "/cmake_pch_tidy.hxx", e["command"])
    if "/Unity/unity_" not in e["file"]:
        entries.append(e)
        continue
    for line in open(e["file"]):
        m = re.match(r'#include "(.+)"', line)
        if m:
            entries.append(dict(e, file=m.group(1), command=e["command"].replace(e["file"], m.group(1))))
json.dump(entries, open(sys.argv[2], "w"), indent=0)
PY

# The compiled sources among the changed files (headers through their source).
mapfile -t files < <(
  for f in $changed; do
    case "$f" in
      *.h) [ -f "${f%.h}.cpp" ] && echo "${f%.h}.cpp" ;;
      *) echo "$f" ;;
    esac
  done | sort -u | while read -r f; do
    grep -qF "\"file\": \"$root/$f\"" "$tidy_db/compile_commands.json" && echo "$f"
  done
)
if [ "${#files[@]}" -eq 0 ]; then
  echo "clang-tidy: no changed C++ source"
  exit 0
fi
echo "clang-tidy: ${#files[@]} file(s)"
printf '%s\0' "${files[@]}" |
  xargs -0 -n 1 -P "${ZORV_TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    clang-tidy -p "$tidy_db" --quiet --warnings-as-errors='*'
