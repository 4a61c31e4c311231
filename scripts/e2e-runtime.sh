#!/usr/bin/env bash
# End-to-end check of runtime control against the real OpenClaw of the development
# installation (scripts/dev-install.sh fetches it): starts, observes, restarts and
# stops it through zanthectl, and reports what it sees. Run on demand; not part of
# the tests. Nothing else may use port 18789 meanwhile.
#
#   bash scripts/e2e-runtime.sh            # in a temporary installation root
#   E2E_WECHAT=1 bash scripts/e2e-runtime.sh   # also install the WeChat plug-in
#
# The temporary root links node_mac/ and openclaw/ from this checkout and holds
# its own config/ and logs/, so the checkout's configuration is left alone.
set -uo pipefail
cd "$(dirname "$0")/.."
checkout="$PWD"
build_dir="${ZANTHE_BUILD_DIR:-build}"
ctl="$checkout/$build_dir/zanthectl"

[ -x "$checkout/node_mac/bin/node" ] && [ -f "$checkout/openclaw/openclaw.mjs" ] ||
  { echo "No development installation: run scripts/dev-install.sh first." >&2; exit 1; }
[ -x "$ctl" ] || { echo "zanthectl is not built: run scripts/build.sh first." >&2; exit 1; }

work="$(mktemp -d)"
root="$work/安装 e2e O'Neil"
mkdir -p "$root/config"
ln -s "$checkout/node_mac" "$root/node_mac"
ln -s "$checkout/openclaw" "$root/openclaw"
# A primary model with a key, so that the check before start passes; the gateway
# does not call the provider while it starts.
cat >"$root/config/model.json" <<'JSON'
{
  "primary_model": "openai/gpt-4o",
  "fallback_models": [],
  "models": [
    {"provider": "openai", "auth_mode": "api_key", "auth_choice": "openai-api-key", "model": "gpt-4o",
     "alias": "", "api_key": "sk-e2e-placeholder", "base_url": "", "enabled": true}
  ]
}
JSON

failures=0
step() { printf '\n== %s\n' "$*"; }
check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
zctl() { "$ctl" --root "$root" "$@"; }
port_open() { (exec 3<>/dev/tcp/127.0.0.1/18789) 2>/dev/null; }
# pid, parent, session and command of each listener: a gateway Zanthe started runs
# in a session of its own (session = pid); one the runtime respawned does not.
listeners() { lsof -ti tcp:18789 -sTCP:LISTEN 2>/dev/null | while read -r pid; do ps -p "$pid" -o pid=,ppid=,sid=,command=; done; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Runtime processes are found by their working folder: the gateway renames itself.
runtime_dir="$(readlink -f "$checkout/openclaw")"
runtime_processes() {
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$runtime_dir" ] && echo "${proc#/proc/}"
  done
}
# The runtime keeps a log of its own in /tmp/openclaw. A folder named openclaw makes
# /tmp look like an installation root to discovery, so remove it again when this
# run made it.
runtime_tmp=/tmp/openclaw
[ -e "$runtime_tmp" ] && runtime_tmp_existed=1 || runtime_tmp_existed=0
cleanup() {
  if port_open; then zctl stop >/dev/null 2>&1; fi
  rm -rf "$work"
  if [ "$runtime_tmp_existed" = 0 ] && [ -d "$runtime_tmp" ]; then
    echo "note: the runtime created $runtime_tmp (its own log); removed"
    rm -rf "$runtime_tmp"
  fi
}
trap cleanup EXIT

if port_open; then
  echo "Port 18789 is in use already:" >&2; listeners >&2; exit 1
fi

step "status before start"
zctl status

step "start (limit ${ZANTHE_RUNTIME_STARTUP_TIMEOUT:-120} s)"
t0=$(now_ms)
zctl start; start_rc=$?
echo "runtime processes after start:"
for pid in $(runtime_processes); do ps -o pid=,ppid=,sid=,etime=,command= -p "$pid" | cut -c1-160; done
echo "start exited with $start_rc after $(( $(now_ms) - t0 )) ms"
check "start succeeded" [ "$start_rc" -eq 0 ]
check "web UI answers after start" port_open
echo "listeners on 18789:"; listeners
if port_open; then
  page=$(curl -s --max-time 5 http://127.0.0.1:18789/ 2>/dev/null | head -c 200 || true)
  echo "web UI page begins: ${page:0:120}"
fi

step "the runtime outlives zanthectl"
# Shortly after its first start the runtime may write credentials it generated into
# its configuration and restart itself (SIGUSR1, a new process): the port is closed
# for a few seconds then. What must hold is that a runtime of the installation is
# there 3 s after zanthectl exited and that its web UI answers again.
sleep 3
check "a runtime process is left 3 s after zanthectl exited" [ -n "$(runtime_processes)" ]
answers_again() {
  for _ in $(seq 60); do port_open && return 0; sleep 0.5; done
  return 1
}
check "web UI answers (within 30 s) after zanthectl exited" answers_again
zctl status

step "log (last lines, escapes removed)"
sed -e 's/\x1b\[[0-9;?]*[ -\/]*[@-~]//g' "$root/logs/openclaw.log" | grep -v '^\s*$' | tail -n 15
if grep -q $'\x1b\[' "$root/logs/openclaw.log"; then echo "note: the runtime writes colour escapes into the log"; fi
grep -q EPIPE "$root/logs/openclaw.log" && echo "note: EPIPE in the log"
echo "lines about tokens, restarts and signals:"
sed -e 's/\x1b\[[0-9;?]*[ -\/]*[@-~]//g' "$root/logs/openclaw.log" | grep -iE 'auth\.token|restart|respawn|SIGTERM|signal|exit' | head -n 10
node -e '
  const config = require(process.argv[1]);
  console.log("runtime configuration keys: " + Object.keys(config).join(", "));
  console.log("gateway section keys: " + Object.keys(config.gateway || {}).join(", "));
  console.log("gateway.auth keys: " + Object.keys((config.gateway || {}).auth || {}).join(", "));
' "$root/config/openclaw.json"

step "quick commands"
zctl commands
# An unknown command falls back to the general help, so look at the usage line.
usage_of() { (cd "$root" && ./node_mac/bin/node openclaw/openclaw.mjs "$1" --help 2>&1 | grep -m1 '^Usage:'); }
echo "'health --help': $(usage_of health)"
echo "'healthy --help': $(usage_of healthy)"
check "the runtime has a 'health' command" bash -c '[[ "$0" == "Usage: openclaw health"* ]]' "$(usage_of health)"

step "restart"
t0=$(now_ms)
zctl restart; restart_rc=$?
echo "restart exited with $restart_rc after $(( $(now_ms) - t0 )) ms"
echo "runtime processes after restart:"
for pid in $(runtime_processes); do ps -o pid=,ppid=,sid=,etime=,command= -p "$pid" | cut -c1-160; done
check "restart succeeded" [ "$restart_rc" -eq 0 ]
echo "listeners on 18789:"; listeners

if [ "${E2E_WECHAT:-0}" = 1 ]; then
  step "WeChat plug-in"
  t0=$(now_ms)
  zctl wechat install; echo "install exited with $? after $(( $(now_ms) - t0 )) ms"
  zctl wechat status
fi

step "stop"
t0=$(now_ms)
zctl stop; stop_rc=$?
echo "stop exited with $stop_rc after $(( $(now_ms) - t0 )) ms"
check "stop succeeded" [ "$stop_rc" -eq 0 ]
if port_open; then
  # stop() waits at most 6 s and never sends a stronger signal; say how long the
  # runtime really takes to let go of the port.
  for _ in $(seq 60); do port_open || break; sleep 0.5; done
  echo "note: the web UI still answered when stop returned; the port closed $(( $(now_ms) - t0 )) ms after stop began"
fi
check "web UI no longer answers" bash -c '! (exec 3<>/dev/tcp/127.0.0.1/18789) 2>/dev/null'
left="$(runtime_processes)"
if [ -n "$left" ]; then
  echo "runtime processes still there when stop returned:"
  for pid in $left; do ps -o pid=,ppid=,sid=,etime=,command= -p "$pid" | cut -c1-160; done
fi
for _ in $(seq 180); do [ -z "$(runtime_processes)" ] && break; sleep 0.5; done
echo "runtime processes gone $(( $(now_ms) - t0 )) ms after stop began"
left="$(runtime_processes)"
check "no runtime process left" [ -z "$left" ]
zctl status

printf '\n%s\n' "$([ "$failures" -eq 0 ] && echo "e2e: all checks passed" || echo "e2e: $failures check(s) failed")"
exit $(( failures > 0 ))
