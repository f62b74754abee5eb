#!/usr/bin/env bash
# Builds troopline (release) and plays the bundled demo with its bundled input script.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target troopline
build/release/app/troopline run "$@"
