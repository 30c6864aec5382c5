#!/usr/bin/env bash
# Installs every Debian package the game, its tools and its tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
  libcurl4-openssl-dev libcairo2-dev libfmt-dev fonts-dejavu-core
  # the desktop's secret store of the cloud backup's password
  libsecret-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth
  # the Debian package and the checks of its desktop entry and metainfo
  dpkg-dev desktop-file-utils appstream
  # the local web server of the online services' tests (with mod_dav), and the
  # certificates of the test servers (the web tests make theirs with openssl)
  apache2 openssl
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
