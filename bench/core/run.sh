#!/usr/bin/env bash
# The frame loop's figures and its ratio to a bare loop of the same virtual calls.
#   bench/core/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_frame_loop >/dev/null
"$build/bench/core/bench_frame_loop" 2>/dev/null | grep -E "^BM_|^frame loop"
