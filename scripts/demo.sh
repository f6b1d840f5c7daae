#!/usr/bin/env bash
# Sets everything up, builds and runs the player headless.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
player="$root/build/apps/hubshell/hubshell"
"$player" --version
"$player" run --frames 120
