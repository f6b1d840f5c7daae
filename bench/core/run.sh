#!/usr/bin/env bash
# The frame loop's figures and its ratio to a bare loop of the same virtual calls; the deep
# copy of a live tree and its ratio to instantiating the same tree from its template.
#   bench/core/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_frame_loop bench_object_copy >/dev/null
"$build/bench/core/bench_frame_loop" 2>/dev/null | grep -E "^BM_|^frame loop"
"$build/bench/core/bench_object_copy" 2>/dev/null | grep -E "^BM_|^object copy"
