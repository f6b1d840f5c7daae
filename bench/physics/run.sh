#!/usr/bin/env bash
# Raycasts and stepping through our world against Bullet directly, each as a ratio.
#   bench/physics/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_physics bench_physics_step >/dev/null
"$build/bench/physics/bench_physics"
"$build/bench/physics/bench_physics_step"
