#!/usr/bin/env bash
# Prints the render layer's figures (see render_bench.cpp).
#   bench/render/run.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-7}"
cmake --build "$build" --target render_bench >/dev/null
"$build/bench/render/render_bench" "$rounds"
