#!/usr/bin/env bash
# Running position tweens per frame, and their ratio to a bare loop of the same interpolation.
#   bench/tween/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_tween >/dev/null
"$build/bench/tween/bench_tween" 2>/dev/null | grep -E "^BM_|^tweens"
