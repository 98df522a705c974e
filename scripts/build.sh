#!/usr/bin/env bash
# Configures and builds in Release into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
# Lets ccache reuse objects across checkouts in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"
