#!/usr/bin/env bash
# Serves the browser build (build/web/www, made by scripts/build-web.sh) the
# way a web host should: precompressed files with their encoding, hashed
# files cached for good, the page revalidated on every visit.
#   scripts/serve-web.sh [PORT]            http://127.0.0.1:PORT/ on this machine (default 8080)
#   scripts/serve-web.sh --https [PORT]    https on this machine's network address, for a phone
#                                          (tilt steering and the offline copy need https there)
# The README has the recipe for a phone.
set -euo pipefail
cd "$(dirname "$0")/.."
for a in "$@"; do
  if [ "$a" = --https ] && ! command -v openssl >/dev/null; then
    echo "serve-web: --https needs openssl (apt-get install openssl)" >&2
    exit 1
  fi
done
exec /usr/bin/python3 scripts/serve-web.py "$@"
