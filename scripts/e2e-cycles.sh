#!/usr/bin/env bash
# Start/stop cycles against the real OpenClaw of the development installation:
# each cycle starts the runtime through zanthectl (in the background), stops it at
# a random moment in the first STOP_WINDOW seconds, then checks that no runtime
# process of the installation is left and that the port stays closed for QUIET
# seconds. Run inside a private network namespace so that nothing else uses port
# 18789:
#
#   unshare -n bash -c 'ip link set lo up && bash scripts/e2e-cycles.sh'
#   CYCLES=3 STOP_WINDOW=30 QUIET=20 ...    # a shorter run
set -uo pipefail
cd "$(dirname "$0")/.."
checkout="$PWD"
ctl="$checkout/${ZANTHE_BUILD_DIR:-build}/zanthectl"
cycles="${CYCLES:-10}"
stop_window="${STOP_WINDOW:-60}"
quiet="${QUIET:-60}"

# Without a network the runtime's npm would retry plug-in installs for minutes
# before the gateway opens its port: let it fail at once instead.
export npm_config_offline="${npm_config_offline:-true}"

[ -x "$checkout/node_mac/bin/node" ] && [ -f "$checkout/openclaw/openclaw.mjs" ] ||
  { echo "No development installation (node_mac/, openclaw/) in $checkout." >&2; exit 1; }

. "$checkout/scripts/e2e-root.sh"
make_e2e_root "安装 cycles"

port_open() { (exec 3<>/dev/tcp/127.0.0.1/18789) 2>/dev/null; }
# This installation's processes: OPENCLAW_HOME names the root.
ours() {
  for env in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$env" | grep -qxF "OPENCLAW_HOME=$root" && { p="${env#/proc/}"; echo "${p%/environ}"; }
  done
}
cleanup() { "$ctl" --root "$root" stop >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

passed=0
for cycle in $(seq "$cycles"); do
  delay=$(( RANDOM % (stop_window * 10) ))  # tenths of a second
  "$ctl" --root "$root" start >"$work/start.out" 2>&1 &
  start_pid=$!
  sleep "$((delay / 10)).$((delay % 10))"
  t0=$(date +%s%N)
  "$ctl" --root "$root" stop >"$work/stop.out" 2>&1; stop_rc=$?
  stop_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  wait "$start_pid"; start_rc=$?
  opened=0
  for _ in $(seq "$quiet"); do
    port_open && opened=1
    [ -n "$(ours)" ] && opened=1
    sleep 1
  done
  left="$(ours)"
  ok=1
  [ "$stop_rc" -eq 0 ] || ok=0
  [ "$opened" -eq 0 ] && [ -z "$left" ] || ok=0
  [ "$ok" -eq 1 ] && passed=$((passed + 1))
  printf 'cycle %2d: stop at %4.1f s, stop took %5d ms (exit %d: %s), start exit %d, port or process seen in %d s after: %s\n' \
    "$cycle" "$(echo "$delay / 10" | bc -l)" "$stop_ms" "$stop_rc" "$(tr '\n' ' ' <"$work/stop.out" | cut -c1-80)" \
    "$start_rc" "$quiet" "$([ "$opened" -eq 0 ] && [ -z "$left" ] && echo no || echo "YES ($left)")"
done
echo "e2e cycles: $passed of $cycles passed"
exit $(( passed == cycles ? 0 : 1 ))
