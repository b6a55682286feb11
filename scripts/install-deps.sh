#!/usr/bin/env bash
# Installs what building and testing Veltrix needs on Debian 12; quick when all is there.
set -euo pipefail

packages=(
    build-essential cmake
    qt6-base-dev qt6-qpa-plugins libgl-dev
    librsvg2-bin
)
# Packages only some targets need, named by them (make test: the mingw-w64 cross-compiler
# and Wine, the desktop's validators, lintian and hardening-check; make fuzz: clang
# libclang-rt-14-dev; make screenshots: the virtual X server and a font).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
