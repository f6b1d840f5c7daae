#!/usr/bin/env bash
# Builds and runs every benchmark, printing its figures. Not part of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
echo "== parsers"
"$root/build/bench/parsers/bench_parsers" 2>/dev/null | grep -E "^BM_"
for script in "$root"/bench/*/run.sh; do
  [ -x "$script" ] || continue
  echo "== $(basename "$(dirname "$script")")"
  "$script"
done
