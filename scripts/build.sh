#!/usr/bin/env bash
# Configures and builds Zanthe into build/ (ZANTHE_BUILD_DIR). Reconfigures when the
# build folder is new or the build type (ZANTHE_BUILD_TYPE) differs from its cache.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZANTHE_BUILD_DIR:-build}"
build_type="${ZANTHE_BUILD_TYPE:-RelWithDebInfo}"
# Share cached objects between checkouts of the same sources.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cached_type=""
if [ -f "$build_dir/CMakeCache.txt" ]; then
  cached_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
fi
if [ ! -f "$build_dir/build.ninja" ] || [ "$cached_type" != "$build_type" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}"
fi
cmake --build "$build_dir" -j "$(nproc)"
