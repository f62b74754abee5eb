#!/usr/bin/env bash
# Builds the project loader's libFuzzer target with clang (address and undefined-behaviour
# sanitizers) and runs it over a copy of the seed corpus for FUZZ_SECONDS (90) seconds,
# inputs up to FUZZ_MAX_LEN (65536) bytes: whole projects (project, scene, template and
# input script), loaded and played for a few frames.
# Fails on any crash, hang, leak or sanitizer report; the input that caused it is kept in
# build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
TROOPLINE_FUZZ=1 scripts/install-deps.sh
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROOPLINE_FUZZ=ON -DTROOPLINE_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_loader
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
mkdir -p "$build/artifacts"
"$build/fuzz/fuzz_loader" -max_total_time="${FUZZ_SECONDS:-90}" -max_len="${FUZZ_MAX_LEN:-65536}" -len_control=0 \
  -timeout=20 -rss_limit_mb=2048 \
  -dict=fuzz/loader.dict -artifact_prefix="$build/artifacts/" -print_final_stats=1 "$corpus"
