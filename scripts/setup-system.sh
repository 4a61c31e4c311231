#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Zanthe need.
# Quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ pkg-config python3 ninja-build ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev nlohmann-json3-dev libqrencode-dev libgl-dev
  fonts-noto-cjk fonts-material-design-icons-iconfont
  xvfb xauth unzip lsof procps xdg-utils xterm
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

command -v node >/dev/null || { echo "Node.js is needed (node not found on PATH)" >&2; exit 1; }
