#!/usr/bin/env bash
# Is the window still responsive while the logs page follows a log that grows at
# 10,000 lines a second? Two runs of the same measurement, one after the other: the
# writer fills the followed log (logs/openclaw.log of the development installation,
# put back afterwards), then a file nobody reads. The writer's own CPU use burdens
# both runs alike, so the difference is what following costs.
# Figures: how late a 10 ms timer fires on the logs page, and switches away from the
# following page and back to it (goal: within 16 ms). Builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZANTHE_BUILD_DIR:-build}"
seconds="${BENCH_SECONDS:-10}"
rate="${BENCH_LINES_PER_SECOND:-10000}"
zanthe="$build_dir/zanthe-tour"
[ -x "$zanthe" ] || { echo "No $zanthe: run scripts/build.sh first." >&2; exit 1; }
export ZANTHE_URL_OPENER=/bin/true ZANTHE_TERMINAL=/bin/true
unset QT_QPA_PLATFORM

scratch=$(mktemp -d)
log=logs/openclaw.log
mkdir -p logs
[ -e "$log" ] && mv "$log" "$scratch/kept.log"
writer_pid=
cleanup() {
  [ -n "$writer_pid" ] && kill "$writer_pid" 2>/dev/null || true
  rm -f "$log"
  [ -e "$scratch/kept.log" ] && mv "$scratch/kept.log" "$log"
  rm -rf "$scratch"
}
trap cleanup EXIT

# Lines like the runtime's, coloured, one error in 500, in bursts of 100.
start_writer() {
  python3 - "$1" "$rate" <<'PY' &
import sys, time
path, rate = sys.argv[1], int(sys.argv[2])
n = 0
with open(path, "a", buffering=1 << 16) as f:
    start = time.time()
    while True:
        for _ in range(100):
            n += 1
            if n % 500 == 0:
                f.write("2026-12-16T01:00:00.000Z \x1b[31m[gateway] error: upstream refused the call #%d\x1b[39m\n" % n)
            else:
                f.write("2026-12-16T01:00:00.000Z \x1b[36m[agent]\x1b[39m step %d finished in 12 ms with tool output\n" % n)
        f.flush()
        wait = start + n / rate - time.time()
        if wait > 0:
            time.sleep(wait)
PY
  writer_pid=$!
}

measure() {
  : > "$log"
  start_writer "$1"
  xvfb-run -a -s "-screen 0 1600x1000x24" "$zanthe" --bench-follow "$seconds" 2>/dev/null
  kill "$writer_pid" 2>/dev/null || true
  wait "$writer_pid" 2>/dev/null || true
  writer_pid=
}

echo "== writer at $rate lines/s into the followed log ($log)"
measure "$log"
echo "== the same writer into a file nobody reads"
measure "$scratch/unread.log"
echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
