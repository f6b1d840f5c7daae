#!/usr/bin/env bash
# Streams a large file from a loopback server to disk with the shipped streaming request (as the
# player pumps it) and with `curl -s -o FILE` and `-o /dev/null` in the same run; prints medians.
# Usage: bench/net/run.sh [BUILD_DIR] [-- options for the program, e.g. --size-mb 500 --runs 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir="${1:-$root/build}"
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
command -v curl >/dev/null || { echo "run.sh: the curl command-line tool is needed" >&2; exit 2; }
if ! log=$(cmake --build "$build_dir" --target net_stream_download_bench 2>&1); then
  echo "$log" >&2
  echo "run.sh: the benchmark did not build" >&2
  exit 1
fi
exec "$build_dir/bench/net/net_stream_download_bench" "$@"
