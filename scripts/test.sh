#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
# The render tests need a display; without one they run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
run=(ctest --test-dir build/dev --output-on-failure -j "$(nproc)" --timeout 600)
if [ -z "${DISPLAY:-}" ]; then
  export LIBGL_ALWAYS_SOFTWARE=1
  xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
else
  "${run[@]}"
fi
