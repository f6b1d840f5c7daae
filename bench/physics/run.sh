#!/usr/bin/env bash
# Raycasts and stepping through our 3D and 2D worlds against Bullet and Box2D directly, each
# as a ratio.
#   bench/physics/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_physics bench_physics_step bench_physics_2d bench_physics_2d_step >/dev/null
"$build/bench/physics/bench_physics"
"$build/bench/physics/bench_physics_step"
"$build/bench/physics/bench_physics_2d"
"$build/bench/physics/bench_physics_2d_step"
