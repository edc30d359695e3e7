#!/usr/bin/env bash
# Installs the Debian packages Curbside needs to build, test and run.
# Idempotent: prints nothing and touches nothing when every package is there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libepoxy-dev libbullet-dev librecast-dev
  libimgui-dev fonts-dejavu-core libfontconfig-dev libsqlite3-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy python3
  xvfb xauth libgl1-mesa-dri
  desktop-file-utils appstream appstream-util openbox xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
