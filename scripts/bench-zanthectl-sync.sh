#!/usr/bin/env bash
# Times `zanthectl --root <small installation> sync` as a whole process (start, load
# the library, regenerate config/openclaw.json, exit). Goal: under 50 ms per run.
#   scripts/bench-zanthectl-sync.sh [RUNS]
# Uses hyperfine when it is installed, a plain loop otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-40}"
ctl="$PWD/${ZANTHE_BUILD_DIR:-build}/zanthectl"
[ -x "$ctl" ] || { echo "zanthectl not built: $ctl" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/installation"
mkdir -p "$root/openclaw" "$root/config"
cat > "$root/config/model.json" <<'JSON'
{
  "primary_model": "openai/gpt-5.4",
  "fallback_models": ["vllm/qwen3-coder"],
  "models": [
    {"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key", "model": "openai/gpt-5.4",
     "alias": "主力", "api_key": "sk-test", "base_url": "", "enabled": true},
    {"provider": "vllm", "auth_mode": "custom_endpoint", "auth_choice": "vllm", "model": "vllm/qwen3-coder",
     "alias": "", "api_key": "", "base_url": "http://127.0.0.1:8000/v1", "enabled": true}
  ]
}
JSON
echo '{"enabled": true, "bot_token": "123:abc", "admin_id": "42"}' > "$root/config/telegram.json"
echo '{"enabled": true}' > "$root/config/weixin.json"

"$ctl" --root "$root" sync  # warm-up, and fail early if sync fails

if command -v hyperfine >/dev/null; then
  hyperfine --shell=none --warmup 3 --runs "$runs" "$ctl --root $root sync"
  exit 0
fi

times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$ctl" --root "$root" sync
  end=$(date +%s%N)
  times+=($(((end - start) / 1000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" '
  { t[NR] = $1; sum += $1 }
  END {
    printf "zanthectl sync, %d runs: min %.1f ms, median %.1f ms, mean %.1f ms, max %.1f ms\n",
      runs, t[1] / 1000, t[int((NR + 1) / 2)] / 1000, sum / NR / 1000, t[NR] / 1000
  }'
