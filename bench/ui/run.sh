#!/usr/bin/env bash
# A 1,000-element canvas: the frame cost when its layout changes (layout and every graphic
# rebuilt) against the frame cost when nothing changed.
#   bench/ui/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_ui_rebuild >/dev/null
"$build/bench/ui/bench_ui_rebuild" 2>/dev/null | grep -E "^BM_|^ui rebuild"
