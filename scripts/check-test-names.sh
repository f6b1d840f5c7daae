#!/usr/bin/env bash
# Fails when a CTest test name is longer than MAX characters (default 100): CTest pads every
# line of its output to the longest name. Usage: scripts/check-test-names.sh BUILD_DIR [MAX]
set -euo pipefail
build_dir=${1:?usage: check-test-names.sh BUILD_DIR [MAX]}
max=${2:-100}
ctest --test-dir "$build_dir" -N | sed -n 's/^ *Test *#[0-9]*: //p' |
  awk -v max="$max" '
    length($0) > max { printf "test name of %d characters (at most %d): %s\n", length($0), max, $0; bad++ }
    END { if (bad) exit 1; print "check-test-names: every name has at most " max " characters" }'
