#!/usr/bin/env bash
# Builds everything (release, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -DTROOPLINE_WERROR=ON >/dev/null
cmake --build --preset release
ctest --preset release
