#!/usr/bin/env bash
# Measures the window under Xvfb: process start to first painted frame (median of
# 10 starts), page switch time up to the painted frame, and resident memory after
# visiting every page. Builds nothing: run scripts/build.sh first.
# Goals: first frame <= 250 ms, each switch within one frame (16 ms), RSS <= 90 MB.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZANTHE_BUILD_DIR:-build}"
runs="${BENCH_RUNS:-10}"
rounds="${BENCH_ROUNDS:-10}"
zanthe="$build_dir/zanthe-tour"
[ -x "$zanthe" ] || { echo "No $zanthe: run scripts/build.sh first." >&2; exit 1; }
export ZANTHE_URL_OPENER=/bin/true ZANTHE_TERMINAL=/bin/true

# One X server for every run, so that its own start is not measured.
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY="$display"
unset QT_QPA_PLATFORM

# Warm the file cache once; this run is not counted.
"$zanthe" --first-frame >/dev/null 2>&1 || true

times=()
cpu=()
for _ in $(seq "$runs"); do
  start=$(date +%s%3N)
  report=$("$zanthe" --first-frame 2>/dev/null)
  frame=$(echo "$report" | awk '/^first-frame-epoch-ms/ {print $2}')
  times+=($(( frame - start )))
  cpu+=("$(echo "$report" | awk '/^first-frame-cpu-ms/ {print $2}')")
done
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "first-frame-ms (wall, exec to painted frame) runs: $(printf '%s\n' "${times[@]}" | sort -n | xargs)"
echo "first-frame-ms median $(printf '%s\n' "${times[@]}" | median) (goal <= 250)"
echo "first-frame-cpu-ms median $(printf '%s\n' "${cpu[@]}" | median) (CPU time of the process up to that frame)"
echo "machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg)"

"$zanthe" --bench-pages "$rounds" 2>/dev/null | while read -r line; do
  case "$line" in
    page-switch-*) echo "$line (goal: within 16)" ;;
    rss-after-all-pages-kb*)
      kb=${line##* }
      echo "$line = $(( kb / 1024 )) MB (goal <= 90 MB)" ;;
  esac
done
