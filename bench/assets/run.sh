#!/usr/bin/env bash
# 1,000 small textures through the resource manager with its default limit: frames and seconds,
# against reading and decoding the same files in a loop in the same run.
#   bench/assets/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target res_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/assets/res_bench" "$work" 1000 5
