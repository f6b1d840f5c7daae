#!/usr/bin/env bash
# Sets everything up, builds, and runs the player headless against the demo release: a content
# server on loopback serves the demo's server tree, and the player installs the shipped packs,
# asks that server for updates and starts the demo hub's scripts.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
player="$build/apps/hubshell/hubshell"
work=$(mktemp -d)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$player" --version

mkfifo "$work/serve.out"
"$build/tools/hubpack/hubpack" serve "$build/content/demo/server" > "$work/serve.out" &
server_pid=$!
read -r announce < "$work/serve.out"
echo "$announce"
url="http${announce##*http}"

"$player" run --frames 120 --server "$url" \
  --data "$work/data" --cache "$work/cache" --app-data "$work/app" \
  --journal "$work/native-journal.jsonl"
echo "native calls and callbacks: $(wc -l < "$work/native-journal.jsonl") journal lines"
