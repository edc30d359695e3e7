#!/usr/bin/env bash
# Builds the browser (WebAssembly) version of the game into build/web/.
#
#   scripts/build-web.sh            toolchain, libraries (cached), then the game
#   scripts/build-web.sh --deps     toolchain and libraries only
#
# Everything comes from Debian: the compiler is the emscripten package, and the
# libraries are built from Debian source packages (the pinned versions below)
# into a cache outside the checkout, ${XDG_CACHE_HOME:-~/.cache}/curbside-web
# (or $CURBSIDE_WEB_CACHE). A second run rebuilds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${CURBSIDE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/curbside-web}
prefix=$cache/prefix
jobs=4  # the machine is shared: bounded builds
deps_only=0
[ "${1:-}" = --deps ] && deps_only=1

# Debian's emscripten finds its optimiser's node modules only here, and wants
# to be told which python runs it.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3

say() { echo "build-web: $*"; }
die() { echo "build-web: $*" >&2; exit 1; }

# --- toolchain -------------------------------------------------------------
# fonttools cuts the UI's fonts down to the glyphs it draws; brotli packs the
# files a server sends compressed (gzip needs nothing).
PACKAGES=(emscripten binaryen cmake ninja-build make gcc tcl xz-utils nlohmann-json3-dev fonts-dejavu-core
          python3 fonttools brotli)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# --- pinned source packages ---------------------------------------------------
# package  version  file  sha256 of the file
# Recast/Detour: bookworm's tarball is gone from the archive, so the unstable
# suite's 1.6.0 is used (same API as the 1.5.1 the desktop build uses, for what
# we call). apt refuses that suite's .dsc but leaves the tarball, which is why
# every file is checked here against its own hash rather than through apt.
SOURCES=(
  "libsdl2 2.26.5+dfsg-1 libsdl2_2.26.5+dfsg.orig.tar.gz b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
  "bullet 3.24+dfsg-2 bullet_3.24+dfsg.orig.tar.xz 43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7"
  "imgui 1.86+ds-1 imgui_1.86+ds.orig.tar.xz 0dace0e8e57d298eb6e93af12dc19420cb96330832f6495c733b90aeeef11f64"
  "sqlite3 3.40.1-2+deb12u2 sqlite3_3.40.1.orig.tar.xz aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655"
  "libstb 0.0~git20220908.8b5f1f3+ds-1 libstb_0.0~git20220908.8b5f1f3+ds.orig.tar.xz 6949c8ff9f86d982cff1b384f1301a731cbaf3b3fa4d1728c7b48a02386d31d8"
  "recastnavigation 1.6.0+dfsg-3 recastnavigation_1.6.0+dfsg.orig.tar.gz d2f4a25e6e21d72f0cea4dd45152c790ffb312d7675582126602242102bdfec7"
)
downloads=$cache/downloads
mkdir -p "$downloads" "$prefix/include" "$prefix/lib" "$cache/src" "$cache/build"

hash_ok() { [ -f "$1" ] && [ "$(sha256sum "$1" | cut -d' ' -f1)" = "$2" ]; }

# deb-src entries made from the machine's own apt sources (plus the unstable
# suite of its main archive), in a private apt configuration that is deleted
# afterwards: the machine's apt state is never touched.
fetch_sources() {
  local apt=$cache/apt
  rm -rf "$apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  trap 'rm -rf "$cache/apt"' RETURN
  local f main=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
    [ -n "$main" ] || main=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/parts/sources.list"
    [ -n "$main" ] || main=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /^http/) {print $i; exit}}' /etc/apt/sources.list)
  fi
  [ -n "$main" ] || die "no Debian archive found in the machine's apt sources"
  printf 'Types: deb-src\nURIs: %s\nSuites: unstable\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$main" >"$apt/parts/zz-unstable.sources"
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
  say "reading the Debian source indexes"
  apt-get "${opts[@]}" update -qq >"$cache/apt-update.log" 2>&1 || { cat "$cache/apt-update.log" >&2; die "apt-get update failed"; }
  local line pkg ver file sum
  for line in "${SOURCES[@]}"; do
    read -r pkg ver file sum <<<"$line"
    hash_ok "$downloads/$file" "$sum" && continue
    say "fetching $pkg $ver"
    # The exit code is not trusted either way: see the note on Recast above.
    (cd "$downloads" && apt-get "${opts[@]}" source --download-only -qq "$pkg=$ver" >/dev/null 2>&1) || true
    hash_ok "$downloads/$file" "$sum" || die "$file: missing or its SHA-256 is not $sum"
  done
}

need_fetch=0
for line in "${SOURCES[@]}"; do
  read -r pkg ver file sum <<<"$line"
  hash_ok "$downloads/$file" "$sum" || need_fetch=1
done
[ $need_fetch = 0 ] || fetch_sources

# Unpacks a source package's tarball afresh; prints the source folder.
unpack() {
  local pkg=$1 line p ver file sum
  for line in "${SOURCES[@]}"; do
    read -r p ver file sum <<<"$line"
    [ "$p" = "$pkg" ] || continue
    hash_ok "$downloads/$file" "$sum" || die "$file changed on disk"
    rm -rf "$cache/src/$pkg"
    mkdir -p "$cache/src/$pkg"
    tar -xf "$downloads/$file" -C "$cache/src/$pkg" --strip-components=1
    echo "$cache/src/$pkg"
    return
  done
  die "no source entry for $pkg"
}

# A library is rebuilt when its pinned line or this script's recipe for it changed.
stamp_of() { printf '%s\n%s\n' "$(printf '%s\n' "${SOURCES[@]}" | grep "^$1 ")" "$(declare -f "build_$1")" | sha256sum | cut -d' ' -f1; }
built() { [ -f "$prefix/.built-$1" ] && [ "$(cat "$prefix/.built-$1")" = "$(stamp_of "$1")" ]; }
mark() { stamp_of "$1" >"$prefix/.built-$1"; }

EMFLAGS="-O2"

build_libsdl2() {
  local src b=$cache/build/sdl2
  src=$(unpack libsdl2)
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON >"$b.log" 2>&1
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

build_bullet() {
  local src b=$cache/build/bullet
  src=$(unpack bullet)
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF >"$b.log" 2>&1
  cmake --build "$b" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >>"$b.log" 2>&1
  find "$b" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"
  rm -rf "$prefix/include/bullet"
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_imgui() {
  local src b=$cache/build/imgui f
  src=$(unpack imgui)
  rm -rf "$b"
  mkdir -p "$b"
  # The OpenGL back end speaks ES 3.0 (WebGL 2); the SDL one is built for
  # completeness against our own SDL.
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp misc/cpp/imgui_stdlib.cpp \
           backends/imgui_impl_opengl3.cpp backends/imgui_impl_sdl.cpp; do
    em++ $EMFLAGS -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$prefix/include/SDL2" -c "$src/$f" \
      -o "$b/$(basename "$f" .cpp).o"
  done
  rm -f "$prefix/lib/libimgui.a"
  emar rcs "$prefix/lib/libimgui.a" "$b"/*.o
  rm -rf "$prefix/include/imgui"
  mkdir -p "$prefix/include/imgui/backends"
  cp "$src"/im*.h "$src/misc/cpp/imgui_stdlib.h" "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_opengl3*.h "$src/backends/imgui_impl_sdl.h" "$prefix/include/imgui/backends/"
}

build_sqlite3() {
  local src b=$cache/build/sqlite3
  src=$(unpack sqlite3)
  rm -rf "$b"
  mkdir -p "$b"
  # The amalgamation is generated natively from the source tree, then compiled for the browser.
  (cd "$b" && "$src/configure" --disable-tcl >"$b.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$b.log" 2>&1)
  # One thread, no extension loading: the browser has neither threads nor dlopen here.
  emcc $EMFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}

build_libstb() {
  local src
  src=$(unpack libstb)
  rm -rf "$prefix/include/stb"
  mkdir -p "$prefix/include/stb"
  cp "$src"/*.h "$prefix/include/stb/"
}

build_recastnavigation() {
  local src b=$cache/build/recast
  src=$(unpack recastnavigation)
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF >"$b.log" 2>&1
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

for dep in libsdl2 bullet imgui sqlite3 libstb recastnavigation; do
  built "$dep" && continue
  say "building $dep for the browser"
  start=$SECONDS
  "build_$dep" || die "$dep failed to build; see the logs in $cache/build"
  mark "$dep"
  say "$dep built in $((SECONDS - start)) s"
done
# Header-only, straight from Debian's binary package; copied only when it
# changed, so that a second run finds every object file up to date.
if ! diff -rq /usr/include/nlohmann "$prefix/include/nlohmann" >/dev/null 2>&1; then
  rm -rf "$prefix/include/nlohmann"
  cp -r /usr/include/nlohmann "$prefix/include/"
fi

[ $deps_only = 1 ] && { say "libraries ready in $prefix"; exit 0; }

# --- the game ----------------------------------------------------------------
cd "$root"
CURBSIDE_WEB_PREFIX=$prefix cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
out=$root/build/web/www
say "built $(cd "$out" && ls -- *.html *.js *.wasm *.data 2>/dev/null | tr '\n' ' ')in $out"
