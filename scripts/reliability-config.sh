#!/usr/bin/env bash
# Reliability of configuration saves, readers and stop, through zanthectl, with
# the substitute runtime of the tests (tests/fixtures/openclaw) and the system's
# Node. Prints one figure per check. Run inside a private network namespace so
# that nothing else uses port 18789:
#
#   unshare -n bash -c 'ip link set lo up && bash scripts/reliability-config.sh'
#   KILLS=200 CONCURRENT=50 ...      # a shorter run
set -uo pipefail
cd "$(dirname "$0")/.."
checkout="$PWD"
ctl="$checkout/${ZANTHE_BUILD_DIR:-build}/zanthectl"
kills="${KILLS:-1000}"
concurrent="${CONCURRENT:-200}"
[ -x "$ctl" ] || { echo "zanthectl is not built: run scripts/build.sh first." >&2; exit 1; }

work="$(mktemp -d)"
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null; done
  for root in "$work"/*/; do "$ctl" --root "$root" stop >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT

# An installation with the substitute runtime and the system's Node.
make_installation() {
  local root="$work/$1"
  mkdir -p "$root/openclaw" "$root/node_mac/bin" "$root/config"
  cp tests/fixtures/openclaw/openclaw.mjs tests/fixtures/openclaw/package.json "$root/openclaw/"
  ln -s "$(command -v node)" "$root/node_mac/bin/node"
  echo "$root"
}
valid_json() { node -e 'JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))' "$1" 2>/dev/null; }
count_models() { node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).models.length)' "$1"; }
temporaries() { find "$1/config" -name '.*.tmp' | wc -l; }

echo "== kill -9 at random points during $kills saves"
root="$(make_installation kills)"
corrupted=0
for i in $(seq "$kills"); do
  "$ctl" --root "$root" models add --provider ollama --model "m$i" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$(( RANDOM % 60 ))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  for doc in model.json openclaw.json; do
    if [ -e "$root/config/$doc" ] && ! valid_json "$root/config/$doc"; then corrupted=$((corrupted + 1)); fi
  done
done
left_before=$(temporaries "$root")
"$ctl" --root "$root" models add --provider ollama --model final >/dev/null
echo "documents corrupted: $corrupted; temporary files left by killed saves: $left_before, after the next save: $(temporaries "$root")"
echo "registrations that survived: $(count_models "$root/config/model.json")"

echo "== $concurrent concurrent saves from two processes"
root="$(make_installation concurrent)"
half=$((concurrent / 2))
for prefix in a b; do
  (for i in $(seq "$half"); do "$ctl" --root "$root" models add --provider ollama --model "$prefix$i" >/dev/null || echo "refused $prefix$i"; done) &
  children+=($!)
done
wait "${children[@]}"; children=()
saved=$(count_models "$root/config/model.json")
echo "saved: $saved of $concurrent; lost: $((concurrent - saved))"

echo "== readers against hostile documents (each reader limited to 2 s)"
root="$(make_installation readers)"
"$ctl" --root "$root" models add --provider ollama --model base >/dev/null
outside="$work/outside-authorized_keys"; echo "ssh-ed25519 AAAA user" >"$outside"
crashes=0; hangs=0; runs=0
attack() {  # attack NAME DOCUMENT: prepares config/DOCUMENT
  local doc="$root/config/$2"
  rm -f "$doc"
  case "$1" in
    nesting) node -e 'process.stdout.write("{\"a\":" + "[".repeat(100000) + "]".repeat(100000) + "}")' >"$doc" ;;
    size) truncate -s 17M "$doc" ;;
    fifo) mkfifo "$doc" ;;
    link) ln -s "$outside" "$doc" ;;
    keys) node -e 'const o = {}; for (let i = 0; i < 100000; i++) o["k" + i] = i; process.stdout.write(JSON.stringify(o))' >"$doc" ;;
  esac
}
for name in nesting size fifo link keys; do
  for doc in model.json openclaw.json telegram.json weixin.json; do
    attack "$name" "$doc"
    for command in "models list" "snapshot" "sync" "status" "wechat status" "models add --provider ollama --model x"; do
      runs=$((runs + 1))
      # shellcheck disable=SC2086
      timeout -s KILL 2 "$ctl" --root "$root" $command >/dev/null 2>"$work/err"; rc=$?
      if [ "$rc" -eq 137 ]; then hangs=$((hangs + 1)); echo "hang: $name $doc: $command";
      elif [ "$rc" -gt 128 ]; then crashes=$((crashes + 1)); echo "crash ($rc): $name $doc: $command"; fi
    done
    rm -f "$root/config/$doc"
  done
done
outside_kept=$([ "$(cat "$outside")" = "ssh-ed25519 AAAA user" ] && echo yes || echo NO)
echo "reader runs: $runs; crashes: $crashes; hangs over 2 s: $hangs; linked file outside untouched: $outside_kept"

echo "== stop against foreign processes"
root="$(make_installation this)"
other="$(make_installation other)"
empty="$work/empty"; mkdir -p "$empty"
"$ctl" --root "$root" models add --provider ollama --model m >/dev/null
"$ctl" --root "$other" models add --provider ollama --model m >/dev/null
wrong=0
# Running, not a zombie waiting for its parent.
alive() { [ -r "/proc/$1/stat" ] && ! awk '{ exit ($3 == "Z") ? 0 : 1 }' "/proc/$1/stat" 2>/dev/null; }
expect_alive() { if alive "$1"; then echo "left alone: $2"; else echo "WRONGLY SIGNALLED: $2"; wrong=$((wrong + 1)); fi; }
# 1. A server from a folder named openclaw, on the gateway port.
mkdir -p "$work/srv/openclaw"
(cd "$work/srv/openclaw" && exec python3 -m http.server 18789 --bind 127.0.0.1 >/dev/null 2>&1) & server=$!; children+=($server)
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/18789) 2>/dev/null && break; sleep 0.1; done
"$ctl" --root "$root" stop >"$work/out" 2>&1; echo "stop with a foreign server on the port: exit $? ($(head -c 120 "$work/out"))"
expect_alive "$server" "python server run from a folder named openclaw"
kill "$server"; wait "$server" 2>/dev/null; children=()
# 2-5. This installation's runtime runs (stop from an empty folder must leave it);
# a client, a process that names the runtime's paths, and another installation's
# runtime; a client, a process that names the
# runtime's paths, and another installation's runtime process are around.
"$ctl" --root "$root" start >/dev/null || echo "start failed"
python3 -c 'import socket,time; s=socket.create_connection(("127.0.0.1",18789)); time.sleep(600)' & client=$!; children+=($client)
(exec -a "$work/x/node_mac/bin/node $work/x/openclaw/openclaw.mjs gateway" sleep 600) & namesake=$!; children+=($namesake)
(cd "$other/openclaw" && OPENCLAW_HOME="$other" SUBSTITUTE_GENERATION=2 exec "$other/node_mac/bin/node" "$other/openclaw/openclaw.mjs" gateway --port 18790 >/dev/null 2>&1) & foreign=$!; children+=($foreign)
sleep 1
gateway=$(for env in /proc/[0-9]*/environ; do tr '\0' '\n' 2>/dev/null <"$env" | grep -qxF "OPENCLAW_HOME=$root" && { p="${env#/proc/}"; echo "${p%/environ}"; }; done | head -1)
"$ctl" --root "$empty" stop >"$work/out" 2>&1; echo "stop of an empty folder: exit $? ($(head -c 120 "$work/out"))"
expect_alive "$gateway" "this installation's gateway, stopped from an empty folder"
foreign_alive_before=$(alive "$foreign" && echo 1 || echo 0)
"$ctl" --root "$root" stop >"$work/out" 2>&1; echo "stop of this installation: exit $? ($(head -c 120 "$work/out"))"
alive "$gateway" && { echo "NOT STOPPED: this installation's gateway"; wrong=$((wrong + 1)); }
expect_alive "$client" "a client connected to the gateway"
expect_alive "$namesake" "a process whose command names node_mac/bin/node and openclaw.mjs"
[ "$foreign_alive_before" = 1 ] && expect_alive "$foreign" "another installation's runtime process"
echo "foreign processes wrongly signalled: $wrong"
