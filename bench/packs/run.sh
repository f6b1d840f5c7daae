#!/usr/bin/env bash
# Loads 200 packs of 1 MB with shared dependencies through AssetBundleManager (maxLoadingCount
# 5) and prints frames and wall time; then times `hubpack release` of a 500-file content source
# against `zip -r -q` of the same files in the same run.
#   bench/packs/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
command -v zip >/dev/null || { echo "zip is not installed" >&2; exit 1; }
cmake --build "$build" --target pack_bench hubpack >/dev/null
bench="$build/bench/packs/pack_bench"
hubpack="$build/tools/hubpack/hubpack"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bench" generate-packs "$work/packs" 200 1024
"$bench" load "$work/packs" 200 5
"$bench" load "$work/packs" 200 20

"$bench" generate-source "$work/source" 500
now() { date +%s.%N; }
t0=$(now); "$hubpack" release "$work/source" --out "$work/release" >/dev/null; t1=$(now)
(cd "$work/source" && zip -r -q "$work/plain.zip" .); t2=$(now)
awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
  h = b - a; z = c - b;
  printf "hubpack release of 500 files: %.3f s; zip -r -q of the same files: %.3f s; ratio %.2f\n", h, z, h / z }'
du -sh "$work/release/server" "$work/plain.zip" | sed 's/^/size: /'
