#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) into build-fuzz/, runs each over its seed corpus and then for a time box, and
# fails when any target finds a crash, a leak, a timeout or an out-of-memory.
#   scripts/fuzz.sh [target|all] [seconds per target]     (default: all, 10 seconds)
# HUB_JOBS targets run at once (default 3). New inputs go to build-fuzz/corpus/<target>, the
# inputs that fail to build-fuzz/artifacts/<target>/, each run's output to build-fuzz/logs/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build-fuzz"
target=${1:-all}
seconds=${2:-10}
jobs=${HUB_JOBS:-3}

packages=(
  clang-14 libclang-rt-14-dev libfuzzer-14-dev llvm-14
  pkg-config cmake ninja-build
  libzip-dev zipcmp zipmerge ziptool libdeflate-dev nlohmann-json3-dev libpugixml-dev libstb-dev zlib1g-dev libsndfile1-dev libpcre2-dev
  libfreetype-dev libharfbuzz-dev libunibreak-dev
)
. "$root/scripts/packages.sh"
install_missing_packages fuzz "${packages[@]}"

cmake -S "$root/fuzz" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$target" = all ]; then
  cmake --build "$build_dir" --parallel "$jobs"
  mapfile -t targets < <(cd "$root/fuzz/corpus" && ls -d -- */ | tr -d /)
else
  cmake --build "$build_dir" --parallel "$jobs" --target "fuzz_$target"
  targets=("$target")
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p "$build_dir/logs"

# One target: the committed seeds once each, then new inputs for `seconds`.
run_one() {
  local name=$1 binary="$build_dir/fuzz_$1" seeds="$root/fuzz/corpus/$1"
  local corpus="$build_dir/corpus/$name" artifacts="$build_dir/artifacts/$name/" log="$build_dir/logs/$name.log"
  mkdir -p "$corpus" "$artifacts"
  local limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=65536 -print_final_stats=1
                "-artifact_prefix=$artifacts")
  if ! "$binary" "${limits[@]}" -runs=0 "$seeds" >"$log" 2>&1; then
    echo "fuzz: $name fails on its seed corpus (see $log)"
    return 1
  fi
  if ! "$binary" "${limits[@]}" -max_total_time="$seconds" "$corpus" "$seeds" >>"$log" 2>&1; then
    echo "fuzz: $name found a failure (see $log; inputs in $artifacts)"
    return 1
  fi
  local execs cov
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  echo "fuzz: $name ok: $execs executions in ${seconds} s, cov: $cov"
}

failed=0
running=0
for name in "${targets[@]}"; do
  [ -x "$build_dir/fuzz_$name" ] || { echo "fuzz: no target $name" >&2; exit 2; }
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
