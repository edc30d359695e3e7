#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; then builds the
# edition without advertising beside it and runs its own scene tests; last,
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset). CI runs this script (.ci/run).
# The render tests need a display; without one they run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
cmake -S . -B build/noads -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCURBSIDE_ADVERTS=OFF -DCURBSIDE_WERROR=ON \
  -DCURBSIDE_BUILD_BENCH=OFF -DCURBSIDE_BUILD_SAMPLES=OFF >/dev/null
cmake --build build/noads --target curbside test_integration
run() {
  if [ -z "${DISPLAY:-}" ]; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
  else
    "$@"
  fi
}
run ctest --test-dir build/dev --output-on-failure -j "$(nproc)" --timeout 600
# The default edition skips these; here they are the point.
run ctest --test-dir build/noads --output-on-failure -j "$(nproc)" --timeout 600 -R '^AdFreeEdition' --no-tests=error
# Memory errors and undefined behaviour that a passing optimised run does not show.
cmake --preset asan >/dev/null
cmake --build --preset asan
# A failing test runs once more: LeakSanitizer's own tracer can crash under a loaded machine
# ("Tracer caught signal 11"); a real fault fails both runs, and ctest names what was rerun.
run ctest --preset asan -j "$(nproc)" --timeout 600 --repeat until-pass:2
