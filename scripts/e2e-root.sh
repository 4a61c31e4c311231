# Sourced by the end-to-end scripts: make_e2e_root NAME makes a temporary
# installation root "$work/NAME" (work: a new temporary folder) that links node_mac/
# and openclaw/ from the checkout and holds its own config/ with a primary model
# that passes the check before start. Needs checkout and ctl; sets work and root.
make_e2e_root() {
  work="$(mktemp -d)"
  root="$work/$1"
  mkdir -p "$root/config"
  ln -s "$checkout/node_mac" "$root/node_mac"
  ln -s "$checkout/openclaw" "$root/openclaw"
  printf '%s\n' "sk-e2e-placeholder" | "$ctl" --root "$root" models add --provider openai --model gpt-4o --key - >/dev/null
}
