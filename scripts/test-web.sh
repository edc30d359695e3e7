#!/usr/bin/env bash
# Builds the browser version (scripts/build-web.sh) and plays it in headless
# Chromium as a phone (915x412, device scale 2.6, touch): touches choose level
# 1, the autopilot completes it, and a second visit finds the progress saved;
# then what a phone meets around the game (tests/web/phone_cases.mjs), with
# the download sizes and load times it measured. Screenshots land in
# build/web/test-output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build-web.sh
if ! command -v chromium >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "test-web: installing chromium"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends chromium >/dev/null
fi
exec node --experimental-websocket --disable-warning=ExperimentalWarning tests/web/browser_test.mjs \
  --www build/web/www --out build/web/test-output
