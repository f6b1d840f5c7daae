#!/usr/bin/env bash
# Raycasts through our query against the same rays through Bullet directly, as a ratio.
#   bench/physics/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_physics >/dev/null
"$build/bench/physics/bench_physics"
