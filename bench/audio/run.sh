#!/usr/bin/env bash
# 60 s of stereo OGG Vorbis: AudioClip against libsndfile on the same file in the same run, then
# `sndfile-convert` of the same file to WAV for scale.
#   bench/audio/run.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target audio_bench >/dev/null
bench="$build/bench/audio/audio_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$bench" make "$work/long.ogg" 60
"$bench" decode "$work/long.ogg" 5
if command -v sndfile-convert >/dev/null; then
  t0=$(date +%s.%N); sndfile-convert -float32 "$work/long.ogg" "$work/long.wav"; t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "sndfile-convert of the same file to a float WAV: %.3f s\n", b - a }'
fi
"$bench" scene "$work/long.ogg" "$work/scene.wav"
if command -v sox >/dev/null; then
  echo "1.5 s of the file at volume 0.5 through the mixer, as sox hears it:"
  sox "$work/scene.wav" -n stat 2>&1 | grep -E "Length|Maximum amplitude|RMS     amplitude"
fi
