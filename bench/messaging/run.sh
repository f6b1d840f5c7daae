#!/usr/bin/env bash
# The key-value store against the SQLite C API on the same statements, in the same run.
#   bench/messaging/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target kv_bench >/dev/null
# Both sides commit every statement; on a disk the syncs drown the difference, so the files go
# to memory where there is a tmpfs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then work="$(mktemp -d -p /dev/shm)"; else work="$(mktemp -d)"; fi
trap 'rm -rf "$work"' EXIT
"$build/bench/messaging/kv_bench" "$work" 5
