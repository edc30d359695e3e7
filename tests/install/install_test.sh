#!/usr/bin/env bash
# Installs the build into a throw-away prefix the way a package would, checks
# the desktop entry and metainfo with the distribution's validators, and runs
# the installed game from / with the source and build trees out of its reach.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
t=$(mktemp -d); trap 'rm -rf "$t"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$t/p" >"$t/install.log" 2>&1 || { cat "$t/install.log"; fail "cmake --install"; }
bin=$t/p/bin/curbside
[ -x "$bin" ] || fail "no program in bin/"
[ -f "$t/p/share/curbside/config/menu.json" ] || fail "no data in share/curbside/"
[ -f "$t/p/share/man/man6/curbside.6" ] || fail "no manual page"
grep -qF 'fullscreen' "$t/p/share/man/man6/curbside.6" || fail "the manual page lacks the player's options"
[ -f "$t/p/share/icons/hicolor/scalable/apps/org.curbside.Curbside.svg" ] || fail "no scalable icon"
[ -f "$t/p/share/icons/hicolor/256x256/apps/org.curbside.Curbside.png" ] || fail "no bitmap icon"

desk=$t/p/share/applications/org.curbside.Curbside.desktop
meta=$t/p/share/metainfo/org.curbside.Curbside.metainfo.xml
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (scripts/setup.sh installs desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli missing (scripts/setup.sh installs appstream)"
desktop-file-validate "$desk" || fail "desktop-file-validate"
appstreamcli validate --no-net "$meta" || fail "appstreamcli validate"
command -v appstream-util >/dev/null || fail "appstream-util missing (scripts/setup.sh installs appstream-util)"
appstream-util validate-relax --nonet "$meta" || fail "appstream-util validate-relax"
grep -q '<project_license>MIT</project_license>' "$meta" || fail "the metainfo does not say MIT"
grep -q '^StartupWMClass=curbside$' "$desk" || fail "no StartupWMClass"

# Run from /, without CURBSIDE_ASSETS. As root the source and build trees are
# covered by empty folders in a private mount namespace (the build tree
# first: it may lie inside the source tree), so a fallback into
# them would find nothing; otherwise the log line naming the data folder says
# where it read from.
mkdir -p "$t/empty"
# A sanitizer build names its suppression files in the source tree, which the
# run cannot see: hand it copies from outside both trees.
for v in TSAN_OPTIONS LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS; do
  val=${!v-}
  [[ $val == *suppressions=* ]] || continue
  f=${val#*suppressions=}; f=${f%%:*}
  [ -f "$f" ] || continue
  cp "$f" "$t/$v.supp"
  export "$v=${val/suppressions=$f/suppressions=$t/$v.supp}"
done
run=(env -u CURBSIDE_ASSETS XDG_STATE_HOME="$t/state" "$bin" --headless --data-dir "$t/d" --max-seconds 1 --report "$t/r.json")
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  unshare -m bash -c 'mount --bind "$1" "$2" && mount --bind "$1" "$3" && cd / && shift 3 && exec "$@"' _ \
    "$t/empty" "$build" "$src" "${run[@]}" || fail "the installed game does not run with the trees out of reach"
else
  (cd / && "${run[@]}") || fail "the installed game does not run from /"
fi
python3 - "$t/r.json" "$t/p/share/curbside" <<'PY' || fail "report"
import json, sys
r = json.load(open(sys.argv[1]))
bad = [l for l in r['log'] if 'asset' in l.lower() or 'cannot read' in l.lower() or 'no game data' in l]
assert not bad, bad
assert 'game data: ' + sys.argv[2] in r['log'], r['log'][:5]
PY
ls "$t/state/curbside/"curbside-*.log >/dev/null || fail "no log file under XDG_STATE_HOME"
echo "installed, validated, and ran from / on its installed data"
