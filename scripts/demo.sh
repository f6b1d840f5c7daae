#!/usr/bin/env bash
# Sets everything up, builds, and runs the player headless against the demo release: a content
# server on loopback serves the demo's server tree, and the player installs the shipped packs,
# asks that server for updates and starts the demo hub's scripts, all through the launch page
# (its bar fills while the hub comes up). The run lasts 12 seconds of
# the player's clock: long enough for the default device profile to send the app to the
# background and back, which shows an interstitial. The end is a summary of the journal.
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

"$player" run --frames 720 --server "$url" \
  --data "$work/data" --cache "$work/cache" --app-data "$work/app" \
  --journal "$work/native-journal.jsonl"
echo "native calls and callbacks: $(wc -l < "$work/native-journal.jsonl") journal lines"
# The hub's readiness and the first interstitial's life, each step after the one before; a
# missing step fails the demo.
python3 - "$work/native-journal.jsonl" <<'PY'
import json
import sys
INTERSTITIAL = 2722


def ad_type(entry):
    try:
        return json.loads(entry.get("payload") or "{}").get("ad_type")
    except ValueError:
        return None


def callback(method, target=None, interstitial=False):
    def match(e):
        return (e.get("kind") == "callback" and e.get("method") == method and e.get("delivered")
                and (target is None or e.get("target") == target)
                and (not interstitial or ad_type(e) == INTERSTITIAL))
    return match


def call(method, result=None):
    def match(e):
        return (e.get("kind") == "call" and e.get("method") == method
                and (method != "showAd" or e.get("args") == [INTERSTITIAL])
                and (result is None or e.get("result") == result))
    return match


def device(event):
    return lambda e: e.get("kind") == "device" and e.get("event") == event


# Each step is looked for after the one before it.
STEPS = [
    ("the hub tells the device it is ready (vexaIsReady)", call("vexaIsReady")),
    ("the hub is ready (OnNetworkIsReady)", callback("OnNetworkIsReady", "[PluginManager]")),
    ("an interstitial has loaded (OnAdsLoaded)", callback("OnAdsLoaded", interstitial=True)),
    ("the app goes to the background", device("pause")),
    ("the app comes back to the foreground", device("resume")),
    ("the interstitial is requested (showAd accepted)", call("showAd", True)),
    # A delivery is journaled once its handler is done, so after the request it made.
    ("the global manager had the notice (OnApplicationWillEnterForeground)",
     callback("OnApplicationWillEnterForeground", "[GlobalManager]")),
    ("the interstitial is shown (OnAdsExpanded)", callback("OnAdsExpanded", interstitial=True)),
    ("the interstitial is closed (OnAdsCollapsed)", callback("OnAdsCollapsed", interstitial=True)),
]


def main(path):
    with open(path, encoding="utf-8") as f:
        entries = [json.loads(line) for line in f if line.strip()]
    print(f"journal summary ({len(entries)} entries):")
    position = 0
    for text, match in STEPS:
        found = next((i for i in range(position, len(entries)) if match(entries[i])), None)
        if found is None:
            print(f"  not seen: {text}")
            return 1
        print(f"  frame {entries[found].get('frame', 0):>5}  {text}")
        position = found + 1
    return 0


sys.exit(main(sys.argv[1]))
PY
