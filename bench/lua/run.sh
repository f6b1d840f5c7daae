#!/usr/bin/env bash
# 10 million calls from Lua of a method bound through the binder, taking (int, float, string),
# against the same call through a hand-written lua_CFunction in the same run (goal: at most
# 1.5 times its time), and 5,000 LuaComponents receiving CallLuaFun every frame.
#   bench/lua/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target lua_bench >/dev/null
out="$("$build/bench/lua/lua_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null)"
echo "$out" | grep -E "^BM_.*_median"
echo "$out" | awk '
  /^BM_BoundMethodCall.*_median/ { bound = $2 }
  /^BM_HandWrittenCFunctionCall.*_median/ { hand = $2 }
  END { if (hand > 0) printf "bound / hand-written time (median of 3): %.2f (goal: at most 1.50)\n", bound / hand }'
