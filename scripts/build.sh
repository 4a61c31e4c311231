#!/usr/bin/env bash
# Configures (once) and builds Zanthe into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZANTHE_BUILD_DIR:-build}"
# Share cached objects between checkouts of the same sources.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${ZANTHE_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}"
fi
cmake --build "$build_dir" -j "$(nproc)"
