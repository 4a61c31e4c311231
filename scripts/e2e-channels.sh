#!/usr/bin/env bash
# End-to-end check of the messaging channels against the real OpenClaw of the
# development installation, through zanthectl. Run on demand (as root: it makes a
# private network namespace); not part of the tests.
#
#   bash scripts/e2e-channels.sh
#   E2E_WECHAT_INSTALL=0 bash scripts/e2e-channels.sh   # no plug-in, no gateway runs
#
# 1. With the machine's network: `zanthectl wechat install` (the runtime's plug-in
#    index first, then the portable npm) into a temporary installation root.
# 2. In a private network namespace (loopback only, so port 18789 and the fake
#    service are this run's own, and nothing reaches Telegram or WeChat):
#    - Telegram pairing: requests are written by the runtime's own pairing store
#      (openclaw/dist/pairing-store-*.js), listed, approved and rejected by zanthectl,
#      then read back by the runtime's `pairing list telegram --json` and its
#      allow-list reader.
#    - WeChat login against tests/fixtures/fake_ilink.py (ZANTHE_ILINK_BASE_URL),
#      which confirms with itself as the account's base address.
#    - With the plug-in: the gateway started by zanthectl with the channel on must
#      start that account's provider (its log line, and its long polls reaching the
#      fake service); with the channel off it must not.
set -uo pipefail
cd "$(dirname "$0")/.."
checkout="$PWD"
ctl="$checkout/${ZANTHE_BUILD_DIR:-build}/zanthectl"
node="$checkout/node_mac/bin/node"
provider_wait="${PROVIDER_WAIT:-180}"  # seconds for the gateway and its providers (84 s seen on a busy machine)

failures=0
step() { printf '\n== %s\n' "$*"; }
check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
zctl() { "$ctl" --root "$root" "$@"; }
port_open() { (exec 3<>/dev/tcp/127.0.0.1/18789) 2>/dev/null; }

if [ "${E2E_CHANNELS_PHASE:-}" != isolated ]; then
  [ -x "$node" ] && [ -f "$checkout/openclaw/openclaw.mjs" ] ||
    { echo "No development installation: run scripts/dev-install.sh first." >&2; exit 1; }
  [ -x "$ctl" ] || { echo "zanthectl is not built: run scripts/build.sh first." >&2; exit 1; }
  command -v unshare >/dev/null && command -v python3 >/dev/null ||
    { echo "unshare and python3 are needed." >&2; exit 1; }

  . "$checkout/scripts/e2e-root.sh"
  make_e2e_root "安装 channels O'Neil"
  runtime_tmp=/tmp/openclaw
  [ -e "$runtime_tmp" ] && runtime_tmp_existed=1 || runtime_tmp_existed=0
  cleanup() {
    rm -rf "$work"
    if [ "$runtime_tmp_existed" = 0 ] && [ -d "$runtime_tmp" ]; then rm -rf "$runtime_tmp"; fi
  }
  trap cleanup EXIT

  plugin=0
  if [ "${E2E_WECHAT_INSTALL:-1}" = 1 ]; then
    step "WeChat plug-in: zanthectl wechat install (with the network)"
    t0=$(now_ms)
    zctl wechat install >"$work/install.out" 2>&1; rc=$?
    echo "install exited with $rc after $(( $(now_ms) - t0 )) ms:"
    sed -e 's/^/  /' "$work/install.out" | tail -n 8
    check "the plug-in is installed" test "$rc" -eq 0
    if [ "$rc" -eq 0 ]; then
      plugin=1
      echo "installed version: $("$node" -p 'require(process.argv[1]).version' \
        "$root/config/state/extensions/openclaw-weixin/package.json" 2>/dev/null)"
    fi
  fi

  step "into a private network namespace"
  E2E_CHANNELS_PHASE=isolated work="$work" root="$root" plugin="$plugin" \
    unshare -n bash -c 'ip link set lo up && exec bash "$0"' "$0"
  inner=$?
  failures=$((failures + inner))
  printf '\n%s\n' "$([ "$failures" -eq 0 ] && echo "e2e channels: all checks passed" || echo "e2e channels: $failures check(s) failed")"
  exit $(( failures > 0 ))
fi

# ---- inside the namespace ------------------------------------------------------
# Without a network the runtime's npm would retry for minutes: let it fail at once.
export npm_config_offline=true
# What zanthectl gives the runtime (runtime_process_environment.cpp).
runtime_env=(env -u OPENCLAW_OAUTH_DIR OPENCLAW_HOME="$root" OPENCLAW_STATE_DIR="$root/config/state"
             OPENCLAW_CONFIG_PATH="$root/config/openclaw.json" OPENCLAW_CONFIG="$root/config/openclaw.json"
             PATH="$checkout/node_mac/bin:$PATH")
store() { (cd "$root" && "${runtime_env[@]}" "$node" "$checkout/tests/fixtures/runtime_pairing.mjs" "$checkout/openclaw" "$@"); }
runtime_cli() { (cd "$root" && "${runtime_env[@]}" "$node" "$checkout/openclaw/openclaw.mjs" "$@"); }
# The JSON document a runtime command prints after its own notices.
json_of() { "$node" -e '
  const text = require("fs").readFileSync(0, "utf8");
  const start = text.search(/^\{/m);
  if (start < 0) process.exit(1);
  console.log(JSON.stringify(JSON.parse(text.slice(start))));'; }

step "Telegram pairing"
code1=$(store request 777001 "alice"); code2=$(store request 777002 "bob <b>B</b>")
echo "the runtime's store filed codes $code1 and $code2"
queue="$root/config/state/credentials/telegram-pairing.json"
t0=$(now_ms); zctl pairing list >"$work/list.out" 2>&1; rc=$?
echo "zanthectl pairing list ($(( $(now_ms) - t0 )) ms, exit $rc):"; sed -e 's/^/  /' "$work/list.out"
check "listed with the runtime's codes" bash -c '[ "$(cut -f1,2 "$0" | sort)" = "$(printf "%s\t777001\n%s\t777002\n" "$1" "$2" | sort)" ]' \
  "$work/list.out" "$code1" "$code2"
check "the user name is in the meta column as JSON" grep -qF '"username":"bob <b>B</b>"' "$work/list.out"

before=$(sha256sum "$queue")
zctl pairing approve NOSUCHCODE >/dev/null 2>"$work/err.out"; rc=$?
check "an unknown code fails with exit 1 ($(cat "$work/err.out"))" test "$rc" -eq 1
check "and writes nothing" test "$before" = "$(sha256sum "$queue")"

t0=$(now_ms); out=$(zctl pairing approve "$code1"); rc=$?
echo "approve: \"$out\" (exit $rc, $(( $(now_ms) - t0 )) ms)"
check "approve says so" test "$out" = "已批准当前配对。"
t0=$(now_ms); out=$(zctl pairing reject "$code2"); rc=$?
echo "reject: \"$out\" (exit $rc, $(( $(now_ms) - t0 )) ms)"
check "reject says so" test "$out" = "已拒绝当前配对。"
check "the queue file stays private (mode 600)" test "$(stat -c %a "$queue")" = 600

t0=$(now_ms)
runtime_cli pairing list telegram --json >"$work/runtime-list.out" 2>&1
listed=$(json_of <"$work/runtime-list.out")
echo "runtime 'pairing list telegram --json' ($(( $(now_ms) - t0 )) ms): $listed"
check "the runtime lists no request any more" test "$(echo "$listed" | "$node" -p 'JSON.parse(require("fs").readFileSync(0)).requests.length')" = 0
allowed=$(store allowed default | tr '\n' ' ')
echo "the runtime's allow-list for telegram/default: $allowed"
check "the approved user is allowed" bash -c '[[ " $0 " == *" 777001 "* ]]' "$allowed"
check "the rejected user is not" bash -c '[[ " $0 " != *" 777002 "* ]]' "$allowed"
ls -l "$root/config/state/credentials" | sed -e 's/^/  /'

step "WeChat login against the fake iLink service"
rm -f "$work/ilink.port"
python3 "$checkout/tests/fixtures/fake_ilink.py" --port-file "$work/ilink.port" --log "$work/ilink.log" &
ilink_pid=$!
for _ in $(seq 100); do [ -s "$work/ilink.port" ] && break; sleep 0.1; done
ilink="http://127.0.0.1:$(cat "$work/ilink.port")/"
echo "fake iLink service at $ilink"
finish() {
  port_open && zctl stop >/dev/null 2>&1
  kill "$ilink_pid" 2>/dev/null
  exit "$failures"
}
trap finish EXIT
t0=$(now_ms)
ZANTHE_ILINK_BASE_URL="$ilink" timeout 120 "$ctl" --root "$root" wechat login >"$work/login.out" 2>&1; rc=$?
echo "wechat login exited with $rc after $(( $(now_ms) - t0 )) ms; its lines without the drawn code:"
grep -v '[█▀▄]' "$work/login.out" | sed -e 's/^/  /'
check "the login reached \"微信已连接成功。\"" grep -qxF "微信已连接成功。" "$work/login.out"
check "exit 0" test "$rc" -eq 0
check "the bot token is not in zanthectl's output" bash -c '! grep -q e2e-token-not-secret "$0"' "$work/login.out"
accounts="$root/config/state/openclaw-weixin"
echo "account index: $(cat "$accounts/accounts.json" 2>/dev/null | tr -d ' \n')"
account_file=$(ls "$accounts/accounts/"*.json 2>/dev/null | head -1)
check "the account file is stored" test -n "$account_file"
if [ -n "$account_file" ]; then
  echo "account file $(basename "$account_file"), keys: $("$node" -p 'Object.keys(require(process.argv[1])).join(", ")' "$account_file")"
  check "the account file is mode 600" test "$(stat -c %a "$account_file")" = 600
  check "its folder is mode 700" test "$(stat -c %a "$accounts/accounts")" = 700
  check "its base address is the fake service" grep -qF "\"baseUrl\": \"${ilink%/}\"" "$account_file"
fi
echo "requests the fake service saw: $("$node" -e '
  const lines = require("fs").readFileSync(process.argv[1], "utf8").trim().split("\n").map(JSON.parse);
  const counts = {};
  for (const r of lines) counts[r.method + " " + r.path] = (counts[r.method + " " + r.path] || 0) + 1;
  console.log(JSON.stringify(counts));' "$work/ilink.log")"

# Starts the gateway, waits for its port, then up to WAIT seconds for the provider's
# line; prints what it saw.
log="$root/logs/openclaw.log"
run_gateway() {  # run_gateway LABEL WAIT
  : >"$work/ilink.log"
  local offset; offset=$(stat -c %s "$log" 2>/dev/null || echo 0)
  local t0; t0=$(now_ms)
  zctl start >"$work/start.out" 2>&1; local rc=$?
  echo "$1: start exited with $rc after $(( $(now_ms) - t0 )) ms"
  started=0; [ "$rc" -eq 0 ] && port_open && started=1
  provider_ms=""
  for _ in $(seq $(($2 * 2))); do
    if tail -c +"$((offset + 1))" "$log" 2>/dev/null | grep -q "starting weixin provider"; then
      provider_ms=$(( $(now_ms) - t0 )); break
    fi
    sleep 0.5
  done
  # A started provider long-polls its account's service (here the fake) at once.
  polls=0
  for _ in $(seq $([ -n "$provider_ms" ] && echo 60 || echo 1)); do
    polls=$(grep -c '"path": "/ilink/bot/getupdates"' "$work/ilink.log")
    [ "$polls" -gt 0 ] && break
    sleep 0.5
  done
  tail -c +"$((offset + 1))" "$log" | sed -e 's/\x1b\[[0-9;?]*[ -\/]*[@-~]//g' >"$work/gateway.log"
  if [ -n "$provider_ms" ]; then seen="after $provider_ms ms"; else seen="not seen in $2 s"; fi
  echo "$1: provider line $seen; long polls at the fake service: $polls"
  grep -iE 'weixin|openclaw-weixin' "$work/gateway.log" | head -n 12 | cut -c1-200 | sed -e 's/^/  | /'
  t0=$(now_ms); zctl stop >/dev/null 2>&1; echo "$1: stop exited with $? after $(( $(now_ms) - t0 )) ms"
  for _ in $(seq 60); do port_open || break; sleep 0.5; done
}

if [ "${plugin:-0}" = 1 ]; then
  step "gateway with the WeChat channel on"
  zctl wechat enable
  echo "runtime configuration, its openclaw-weixin section: $("$node" -p \
    'JSON.stringify((require(process.argv[1]).channels || {})["openclaw-weixin"])' "$root/config/openclaw.json")"
  run_gateway "on" "$provider_wait"
  on_ms="${provider_ms:-0}"
  check "the gateway started" test "$started" = 1
  check "it logs that it starts the account's provider" test -n "$provider_ms"
  check "the provider polls the account's service" test "$polls" -gt 0
  check "the bot token is not in the runtime log" bash -c '! grep -q e2e-token-not-secret "$0"' "$log"

  step "gateway with the WeChat channel off"
  zctl wechat disable
  echo "runtime configuration, its openclaw-weixin section: $("$node" -p \
    'JSON.stringify((require(process.argv[1]).channels || {})["openclaw-weixin"])' "$root/config/openclaw.json")"
  # Twice as long as the provider took to start with the channel on, at least 30 s.
  off_wait=$(( on_ms * 2 / 1000 )); [ "$off_wait" -lt 30 ] && off_wait=30
  run_gateway "off" "$off_wait"
  check "the gateway started" test "$started" = 1
  check "no provider line" test -z "$provider_ms"
  check "no poll reached the service" test "$polls" -eq 0
else
  echo "note: no plug-in installed, so no gateway run"
fi
