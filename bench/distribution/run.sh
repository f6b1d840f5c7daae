#!/usr/bin/env bash
# Prints the download-queue and update figures against curl, and the sub-app install against
# curl and unzip. Usage: run.sh [build dir]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/../.." && pwd)/build}
"$build/bench/distribution/bench_downloads" 2000 1000 7
"$build/bench/distribution/bench_install" 100 5
