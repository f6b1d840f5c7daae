#!/usr/bin/env bash
# Times ZipUtility::UnzipFile against `unzip -o -q` on a generated archive of about 320 MB of
# content in 2,000 files, into an empty folder and over an existing install, and prints the
# ratios and the peak memory figures.
#   bench/zip/run.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-3}"
command -v unzip >/dev/null || { echo "unzip is not installed" >&2; exit 1; }
cmake --build "$build" --target zip_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/zip/zip_bench" generate "$work/bench.zip" 2000 155
"$build/bench/zip/zip_bench" compare "$work/bench.zip" "$work" "$rounds"
