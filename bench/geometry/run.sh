#!/usr/bin/env bash
# Prints the mesh geometry toolkit's figures (see geometry_bench.cpp), pinned to two cores.
#   bench/geometry/run.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-5}"
cmake --build "$build" --target geometry_bench >/dev/null
taskset -c 0,1 "$build/bench/geometry/geometry_bench" all "$rounds"
