#!/usr/bin/env bash
# Renders every page in the dark and the light look, plus the close confirmation,
# focus rings around a few controls (focus-*.png) and a transient notice
# (notice-*.png), to PNG files under screenshots/ (or the folder given), for
# review. Builds nothing:
# run scripts/build.sh first. Uses Xvfb, so it works without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZANTHE_BUILD_DIR:-build}"
out="${1:-screenshots}"
if [ ! -x "$build_dir/zanthe-tour" ]; then
  echo "No $build_dir/zanthe-tour: run scripts/build.sh first." >&2
  exit 1
fi
mkdir -p "$out"
out="$(cd "$out" && pwd)"
# Nothing a page might open (browser, terminal) leaves the run.
export ZANTHE_URL_OPENER=/bin/true ZANTHE_TERMINAL=/bin/true
xvfb-run -a -s "-screen 0 1600x1000x24" "$build_dir/zanthe-tour" --screenshot-dir "$out"
ls "$out"/*.png | wc -l | xargs echo "PNG files:"
