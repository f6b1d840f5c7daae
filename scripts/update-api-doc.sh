#!/bin/sh
# Regenerates docs/api.md from the registered script surface (build first).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HUB_BUILD_DIR:-"$root/build"}
"$build/apps/hubshell/hubshell" api > "$root/docs/api.md"
echo "wrote $root/docs/api.md"
