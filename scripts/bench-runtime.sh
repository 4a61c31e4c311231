#!/usr/bin/env bash
# Runtime control benchmarks:
#   - build/bench/runtime_bench (Google Benchmark): the refused probe, readStatus()
#     with nothing on the port, and stopping a held gateway;
#   - `zanthectl status` as a whole process, against the substitute runtime, timed
#     over many runs in one go.
# Nothing may listen on port 18789 meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${ZANTHE_BUILD_DIR:-build}"
runs="${RUNS:-30}"

"$build_dir/bench/runtime_bench"

root="$(mktemp -d)/安装 bench"
trap 'rm -rf "$(dirname "$root")"' EXIT
mkdir -p "$root/node_mac/bin" "$root/openclaw"
ln -s "$(command -v node)" "$root/node_mac/bin/node"
cp tests/fixtures/openclaw/openclaw.mjs tests/fixtures/openclaw/package.json "$root/openclaw/"

"$build_dir/zanthectl" --root "$root" status >/dev/null  # warm the file cache
start=$(date +%s%N)
for _ in $(seq "$runs"); do
  "$build_dir/zanthectl" --root "$root" status >/dev/null
done
end=$(date +%s%N)
echo "zanthectl status: $(( (end - start) / runs / 1000 )) us per run (mean of $runs)"
