#!/usr/bin/env bash
# Serves the browser build (build/web/www, made by scripts/build-web.sh) on
# this machine only, to play it in a browser here:
#   scripts/serve-web.sh [PORT]      then open http://127.0.0.1:PORT/ (default 8080)
# Phones need the page over https or from localhost for tilt steering; this
# server is for trying the build locally.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
dir=build/web/www
[ -f "$dir/curbside.wasm" ] || { echo "serve-web: no browser build in $dir; run scripts/build-web.sh first" >&2; exit 1; }
echo "serve-web: http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
