#!/usr/bin/env bash
# Installs the Debian packages the project needs (only when one is missing), then configures
# and builds, with warnings as errors. Usage: scripts/setup.sh [--sanitize] [--build-dir DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir="$root/build"
sanitize=OFF
# Fully optimised, as users build it: some warnings only show at -O3.
build_type=Release
bench=ON
while [ $# -gt 0 ]; do
  case "$1" in
    # Benchmarks mean nothing under the sanitizers; that build leaves them out.
    --sanitize) sanitize=ON; build_type=Debug; bench=OFF; build_dir="$root/build-asan" ;;
    --build-dir) build_dir="$2"; shift ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

packages=(
  pkg-config cmake ninja-build g++
  libluajit-5.1-dev luajit lua-cjson-dev
  libsqlite3-dev
  libzip-dev zipcmp zipmerge ziptool libdeflate-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  nlohmann-json3-dev libpugixml-dev libstb-dev zlib1g-dev libpcre2-dev
  libsndfile1-dev sndfile-programs sox libsdl2-dev
  libosmesa6-dev libgl-dev xvfb xauth libgl1-mesa-dri libglx-mesa0
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbullet-dev libbox2d-dev
  libfreetype-dev libharfbuzz-dev libunibreak-dev fonts-dejavu-core fonts-wqy-microhei
  zip unzip curl python3
  nginx-light
)

. "$root/scripts/packages.sh"
install_missing_packages setup "${packages[@]}"

jobs=${HUB_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DHUB_SANITIZE="$sanitize" -DHUB_BUILD_BENCH="$bench" -DHUB_WERROR=ON >/dev/null
cmake --build "$build_dir" --parallel "$jobs"
