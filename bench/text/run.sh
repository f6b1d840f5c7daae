#!/usr/bin/env bash
# Text layout through TextGenerator against bare HarfBuzz shaping, as a ratio.
#   bench/text/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_text >/dev/null
"$build/bench/text/bench_text"
