#!/usr/bin/env bash
# Sets up a development installation in this checkout and starts Zanthe on it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-system.sh
bash scripts/build.sh
# The real portable Node and OpenClaw, fetched once into git-ignored folders.
bash scripts/dev-install.sh
build_dir="${ZANTHE_BUILD_DIR:-build}"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting Zanthe under Xvfb (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build_dir/zanthe" "$@"
fi
exec "$build_dir/zanthe" "$@"
