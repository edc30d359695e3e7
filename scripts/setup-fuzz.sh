#!/usr/bin/env bash
# Installs what the fuzz preset needs on top of scripts/setup.sh: Debian's clang
# and its sanitizer and libFuzzer runtimes. Idempotent; the normal build and
# tests never need these.
set -euo pipefail
PACKAGES=(clang libclang-rt-dev)
# Older releases ship the runtimes only under a versioned name.
if ! apt-cache show libclang-rt-dev >/dev/null 2>&1; then
  v=$(apt-cache policy clang 2>/dev/null | sed -n 's/.*Candidate: 1:\([0-9]*\).*/\1/p')
  PACKAGES=(clang "libclang-rt-${v:-14}-dev")
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup-fuzz: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
