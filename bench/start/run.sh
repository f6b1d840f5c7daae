#!/usr/bin/env bash
# Times a cold first start of the demo (hubshell run against hubpack serve, fresh folders each
# round) against cp -r and unzip -q of the shipped archives, and prints the medians and ratio.
#   bench/start/run.sh [build folder] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-7}"
command -v unzip >/dev/null || { echo "unzip is not installed: run scripts/setup.sh" >&2; exit 1; }
"$build/bench/start/bench_start" "$rounds"
