#!/usr/bin/env bash
# Sets everything up, builds and runs every test through CTest.
# Usage: scripts/test.sh [--sanitize]   (the sanitizer build lives in build-asan/)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
[ "${1:-}" = "--sanitize" ] && build_dir="$root/build-asan"
"$root/scripts/setup.sh" "$@"
jobs=${HUB_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Loopback test servers must never be reached through a proxy.
export NO_PROXY=127.0.0.1,localhost,::1 no_proxy=127.0.0.1,localhost,::1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# What the graphics drivers keep for the process is theirs (see the file).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
# The software rasteriser draws the headless screenshots on its calling thread. Its worker
# threads outlive the scene at exit, and LeakSanitizer's thread stop can crash on them
# (seen on a 2-core run).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 600
