#!/usr/bin/env bash
# The key-value store against the SQLite C API on the same statements, in the same run.
#   bench/messaging/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target kv_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/messaging/kv_bench" "$work" 5
