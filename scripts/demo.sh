#!/usr/bin/env bash
# Sets everything up, builds, and plays the demo headless: a content server on loopback serves
# the demo's update (content/demo-update laid over content/demo), and the player starts from the
# shipped release through the launch page, updates the hub, shows the menu, and replays the
# session content/replay/demo-session.jsonl: the Shapes game is downloaded and played to the
# win, then Bubbles, each time back to the menu. The screenshots of content/replay/
# demo-screens.tsv go into one folder (build/demo-screenshots, or $HUB_DEMO_SHOTS) and their
# paths are printed; on a terminal one line follows the progress. The end is a summary of the
# journal and of the hub's steps in the log; a missing step fails the demo.
#
#   scripts/demo.sh            headless, about 30 seconds of the player's clock
#   scripts/demo.sh --window   the same session in a window in real time, then yours to play
#                              (the mouse is the finger); HUB_DEMO_LOG=FILE keeps its log
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
window=0
case "${1:-}" in
  "") ;;
  --window) window=1 ;;
  *) echo "usage: scripts/demo.sh [--window]" >&2; exit 64 ;;
esac
"$root/scripts/setup.sh"
build="$root/build"
player="$build/apps/hubshell/hubshell"
session="$root/content/replay/demo-session.jsonl"
screens="$root/content/replay/demo-screens.tsv"
shots=${HUB_DEMO_SHOTS:-$build/demo-screenshots}
frames=1800
work=$(mktemp -d)
server_pid=""
player_pid=""
cleanup() {
  [[ -n "$player_pid" ]] && kill "$player_pid" 2>/dev/null && wait "$player_pid" 2>/dev/null
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$player" --version

mkfifo "$work/serve.out"
"$build/tools/hubpack/hubpack" serve "$build/content/demo-update/server" > "$work/serve.out" &
server_pid=$!
read -r announce < "$work/serve.out"
echo "$announce"
url="http${announce##*http}"
folders=(--data "$work/data" --cache "$work/cache" --app-data "$work/app")

if [ "$window" = 1 ]; then
  # The same session at the wall clock's pace, the mouse a finger too; no frame limit: after the
  # session the hub stays to be played until the window is closed.
  "$player" run --window --server "$url" "${folders[@]}" --input "$session" ${HUB_DEMO_LOG:+--log "$HUB_DEMO_LOG"}
  exit 0
fi

"$player" run --frames "$frames" --server "$url" "${folders[@]}" --input "$session" \
  --screenshot-at "$(cut -f1 "$screens" | paste -sd, -)" "$work/frames" \
  --journal "$work/native-journal.jsonl" --log "$work/player.log" > "$work/player.out" 2>&1 &
player_pid=$!
if [ -t 1 ]; then
  # One line that follows the log: the launch's update (its bar), then the hub's steps. The
  # follower ends with the player; how it ends does not matter.
  tail -n +1 -F --pid="$player_pid" "$work/player.log" 2>/dev/null | awk '
    function show(text) { printf "\r  %-56s", text; fflush() }
    { frame = $2 }
    /\] Crystal:/ { split($0, p, "Crystal:"); if (p[2] > bar) bar = p[2]; show(sprintf("frame %5d  update %3d%%", frame, bar * 100)) }
    /hub: menu ready/ { show(sprintf("frame %5d  the hub menu", frame)) }
    /hub: download / { show(sprintf("frame %5d  download %s %s", frame, $(NF - 1), $NF)) }
    /hub: installed / { show(sprintf("frame %5d  installed %s", frame, $NF)) }
    /hub: playing / { show(sprintf("frame %5d  playing %s", frame, $NF)) }
    /demo[0-9]: won/ { show(sprintf("frame %5d  %s won", frame, substr($5, 1, 5))) }
    END { printf "\n" }' || true
fi
status=0
wait "$player_pid" || status=$?
player_pid=""
if [ "$status" != 0 ]; then
  echo "the player ended with status $status:" >&2
  tail -n 40 "$work/player.out" >&2
  exit "$status"
fi

rm -rf "$shots"
mkdir -p "$shots"
echo "screenshots:"
while IFS=$'\t' read -r frame name; do
  printf -v file "frame_%06d.png" "$frame"
  mv "$work/frames/$file" "$shots/$name.png"
  echo "  $shots/$name.png  (frame $frame)"
done < "$screens"
echo "native calls and callbacks: $(wc -l < "$work/native-journal.jsonl") journal lines"
# The hub's readiness and the first interstitial's life, then the hub's own steps in the log,
# each step after the one before; a missing step fails the demo.
python3 - "$work/native-journal.jsonl" "$work/player.log" <<'PY'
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


# The hub's steps in the log ("frame N t=S [Info] text"), in order.
LOG_STEPS = [
    ("the launch updated the hub (a changed file arrived)", "DownloadSingleFiles>> success:"),
    ("the launch finished", "hubshell: the launch finished (normal)"),
    ("the menu shows the updated title", "hub: title 新游戏! New games!"),
    ("the menu is ready", "hub: menu ready"),
    ("demo2 is downloading", "hub: download demo2 "),
    ("demo2 is installed", "hub: installed demo2"),
    ("demo2 starts through the loading page", "hub: playing demo2"),
    ("demo2 is won", "demo2: won"),
    ("back at the menu from demo2", "hub: back from demo2"),
    ("demo1 starts through the loading page", "hub: playing demo1"),
    ("demo1 is won", "demo1: won"),
    ("back at the menu from demo1", "hub: back from demo1"),
]


def in_order(title, items, steps, found_at, frame_of):
    print(title)
    position = 0
    for text, match in steps:
        found = found_at(items, position, match)
        if found is None:
            print(f"  not seen: {text}")
            return False
        print(f"  frame {frame_of(items[found]):>5}  {text}")
        position = found + 1
    return True


def main(journal_path, log_path):
    with open(journal_path, encoding="utf-8") as f:
        entries = [json.loads(line) for line in f if line.strip()]
    with open(log_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    first = lambda items, at, match: next((i for i in range(at, len(items)) if match(items[i])), None)
    journal_ok = in_order(f"journal summary ({len(entries)} entries):", entries, STEPS, first,
                          lambda e: e.get("frame", 0))
    log_ok = in_order("the hub's steps:", lines, [(t, lambda l, m=m: m in l) for t, m in LOG_STEPS], first,
                      lambda l: int(l.split()[1]) if l.startswith("frame ") else 0)
    return 0 if journal_ok and log_ok else 1


sys.exit(main(sys.argv[1], sys.argv[2]))
PY
