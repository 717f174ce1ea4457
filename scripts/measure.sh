#!/usr/bin/env bash
# Measures the README's test command as a fresh machine meets it: clones the
# repository's HEAD into a new folder and runs scripts/test.sh there without
# the compiler cache, then prints the time of each stage (install, configure,
# build, checks, tests), the ten slowest translation units and the ten
# slowest test programs.
#   scripts/measure.sh [folder]      (default: a new folder under /tmp)
#   ZORV_MEASURE_CPUS=0,1 scripts/measure.sh   runs on those processors only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dest="${1:-$(mktemp -d /tmp/zorv-measure.XXXXXX)}"
clone="$dest/zorv"
rm -rf "$clone"
git clone -q "$root" "$clone"
echo "Klon: $clone ($(git -C "$clone" rev-parse --short HEAD)), $(date -u '+%F %T') UTC"
run=(bash "$clone/scripts/test.sh")
if [ -n "${ZORV_MEASURE_CPUS:-}" ]; then
  run=(taskset -c "$ZORV_MEASURE_CPUS" "${run[@]}")
  echo "Procesory: $ZORV_MEASURE_CPUS"
fi
start=$(date +%s)
rc=0
CCACHE_DISABLE=1 "${run[@]}" >"$dest/test.log" 2>&1 || rc=$?
echo "Wynik: $rc, razem $(($(date +%s) - start)) s (dziennik: $dest/test.log)"
sed -n '/^Czasy etapów:/,$p' "$dest/test.log"
grep -E '^[0-9]+% tests passed|^Total Test time' "$dest/test.log" || true

build="$clone/build"
echo "Najwolniejsze jednostki kompilacji (s):"
# .ninja_log: start and end in milliseconds, then the output.
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { printf "  %6.1f  %s\n", ($2 - $1) / 1000, $4 }' "$build/.ninja_log" |
  sort -rn | head -10
echo "Najwolniejsze programy testów (s, suma czasów ich testów):"
costs="$build/Testing/Temporary/CTestCostData.txt"
if [ -f "$costs" ]; then
  awk 'NF == 3 { split($1, p, "."); sum[p[1]] += $3 } END { for (k in sum) printf "  %7.1f  %s\n", sum[k], k }' "$costs" |
    sort -rn | head -10
fi
exit $rc
