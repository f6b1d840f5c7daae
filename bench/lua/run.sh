#!/usr/bin/env bash
# 10 million calls from Lua of a method bound through the binder, taking (int, float, string),
# against the same call through a hand-written lua_CFunction in the same run (goal: at most
# 1.5 times its time), and 5,000 LuaComponents receiving CallLuaFun every frame; then a bound
# method taking a 5-key string map and a bound component property read and written, each
# against hand-written C functions doing the same (same goal).
#   bench/lua/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target lua_bench >/dev/null
out="$("$build/bench/lua/lua_bench" 2>/dev/null)"
echo "$out" | grep -E "^BM_(BoundMethodCall|HandWritten|CallLuaFun)"
echo "$out" | grep -E "^BM_BoundOverHandWrittenRatio"
echo "$out" | awk '
  /^BM_BoundOverHandWrittenRatio/ { for (i = 1; i <= NF; i++) if ($i ~ /^ratio=/) { split($i, r, "="); ratio = r[2] } }
  END { if (ratio > 0) printf "bound / hand-written time (median of 7 paired rounds): %.2f (goal: at most 1.50)\n", ratio }'
cmake --build "$build" --target lua_surface_bench >/dev/null
surface="$("$build/bench/lua/lua_surface_bench" 2>/dev/null)"
echo "$surface" | grep -E "^BM_"
echo "$surface" | awk '
  /^BM_/ { for (i = 1; i <= NF; i++) if ($i ~ /^ratio=/) { split($i, r, "="); printf "%s: bound / hand-written %.2f (goal: at most 1.50)\n", $1, r[2] } }'
