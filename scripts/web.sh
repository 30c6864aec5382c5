#!/usr/bin/env bash
# The web build: the same game compiled by Emscripten for browsers.
#
#   scripts/web.sh build          # builds the site into build-web/site/
#   scripts/web.sh serve [PORT]   # builds, then serves it on 127.0.0.1:PORT (8080)
#
# Everything comes from Debian: Emscripten 3.1.6 (the `emscripten` package) and
# the source packages of every library the game links (`apt-get source`, from a
# deb-src entry this script adds), built for WebAssembly into build-web/ once and
# reused by later builds. Emscripten's own ports are never used (they download).
# The pictures and sounds are drawn by the native spider-artgen and
# spider-soundgen, built in build-web/native.
#
# $SPIDER_WEB_BUILD_DIR moves the build folder; $SPIDER_JOBS limits the jobs (4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${SPIDER_WEB_BUILD_DIR:-$root/build-web}"
jobs="${SPIDER_JOBS:-4}"
command="${1:-build}"

say() { echo "web: $*"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# ---------------------------------------------------------------- packages

install_packages() {
  "$root/scripts/install-deps.sh"
  local wanted=(emscripten dpkg-dev tcl xz-utils python3 libstb-dev chromium)
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Node.js (Emscripten runs on it; the web test drives the browser from it)
  # may come from elsewhere than Debian: only a missing one is installed.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# Source packages need a deb-src entry beside the deb ones; it is made from the
# machine's own deb entries, so the sources come from the same mirror.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local list=/etc/apt/sources.list.d/spider-deb-src.sources
  say "adding the deb-src entry $list"
  local tmp
  tmp="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case "$f" in *disabled*) continue ;; esac
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /Types:[^\n]*deb/ && /debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list > "$tmp.list"
    [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/spider-deb-src.list
    rm -f "$tmp.list"
  fi
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$list"
  rm -f "$tmp"
  $SUDO apt-get update -q
}

# ---------------------------------------------------------------- Emscripten

# Debian's emcc keeps a frozen cache under /usr/share: the build gets a
# configuration of its own whose cache (a copy of Debian's, which already holds
# the system libraries) lives in the build folder and may grow there.
setup_emscripten() {
  mkdir -p "$out"
  export EM_CONFIG="$out/emscripten.config"
  cat > "$EM_CONFIG.new" <<EOF
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$(command -v node)'
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CACHE = '$out/emcache'
PORTS = '$out/emcache/no-ports'
FROZEN_CACHE = False
EOF
  if ! cmp -s "$EM_CONFIG.new" "$EM_CONFIG"; then mv "$EM_CONFIG.new" "$EM_CONFIG"; else rm "$EM_CONFIG.new"; fi
  if [ ! -f "$out/emcache/.copied" ]; then
    say "copying Debian's Emscripten cache into $out/emcache"
    rm -rf "$out/emcache"
    cp -a /usr/share/emscripten/cache "$out/emcache"
    touch "$out/emcache/.copied"
  fi
  unset EMCC_CFLAGS
  # Emscripten's JavaScript passes need Debian's node modules (node-acorn), which
  # a Node.js from elsewhere does not look for by itself.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
}

# ---------------------------------------------------------------- libraries

prefix="$out/prefix"
srcdir="$out/src"
libbuild="$out/libbuild"
# Every library and the game are compiled alike: with threads (the solver's
# searches run on workers), optimised.
web_cflags="-pthread -O2"

# Unpacks a Debian source package into $srcdir/NAME once.
unpack() {
  local pkg="$1" name="$2"
  if [ -f "$srcdir/$name/.unpacked" ]; then return; fi
  mkdir -p "$srcdir/dl"
  rm -rf "$srcdir/$name"
  say "fetching the Debian source of $pkg"
  (cd "$srcdir/dl" && apt-get source -q --download-only "$pkg" >/dev/null)
  local dsc
  dsc="$(ls "$srcdir/dl/${pkg}"_*.dsc | head -n1)"
  (cd "$srcdir" && dpkg-source --no-check -x "$dsc" "$name" >/dev/null)
  touch "$srcdir/$name/.unpacked"
}

# Builds one CMake library into $prefix once: lib NAME PKG [cmake options].
cmake_lib() {
  local name="$1" pkg="$2"
  shift 2
  if [ -f "$prefix/.built-$name" ]; then return; fi
  unpack "$pkg" "$name"
  say "building $name for WebAssembly"
  rm -rf "$libbuild/$name"
  emcmake cmake -S "$srcdir/$name" -B "$libbuild/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$web_cflags" -DCMAKE_CXX_FLAGS="$web_cflags" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" > "$libbuild/$name.configure.log" 2>&1 ||
    { tail -n 40 "$libbuild/$name.configure.log"; exit 1; }
  cmake --build "$libbuild/$name" --parallel "$jobs" > "$libbuild/$name.build.log" 2>&1 ||
    { tail -n 40 "$libbuild/$name.build.log"; exit 1; }
  cmake --install "$libbuild/$name" > /dev/null
  touch "$prefix/.built-$name"
}

# SQLite's one-file form is made by its own makefile on the build machine
# (it needs tclsh), then compiled for WebAssembly.
sqlite_lib() {
  if [ -f "$prefix/.built-sqlite3" ]; then return; fi
  unpack sqlite3 sqlite3
  say "building sqlite3 for WebAssembly"
  local b="$libbuild/sqlite3"
  rm -rf "$b"
  mkdir -p "$b" "$prefix/include" "$prefix/lib"
  (cd "$b" && "$srcdir/sqlite3/configure" --disable-tcl > configure.log 2>&1 && make sqlite3.c > make.log 2>&1) ||
    { tail -n 40 "$b"/*.log; exit 1; }
  # No extension loading in a browser, and no write-ahead log: its index is a
  # file mapped into memory, which the page's file system cannot share. The
  # store keeps SQLite's rollback journal there, as atomic, and each commit
  # leaves a single file to copy to IndexedDB.
  emcc $web_cflags -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_WAL \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$srcdir/sqlite3/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$b/sqlite3.h" "$prefix/include/"
  touch "$prefix/.built-sqlite3"
}

build_libraries() {
  mkdir -p "$prefix" "$srcdir" "$libbuild"
  cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=ON -DSDL_PTHREADS=ON -DSDL_TEST=OFF
  cmake_lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DHAVE_UNISTD_H=1 -DHAVE_FCNTL_H=1
  cmake_lib sdl2-ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  cmake_lib sdl2-image libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_JPG_SAVE=OFF
  cmake_lib sdl2-mixer libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON
  cmake_lib box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  cmake_lib fmt fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF -DFMT_INSTALL=ON
  sqlite_lib
  # nlohmann-json is headers only: Debian's headers are used as they are.
  if [ ! -d "$prefix/include/nlohmann" ]; then cp -r /usr/include/nlohmann "$prefix/include/"; fi
}

# ---------------------------------------------------------------- the game

# The pictures and sounds: the native generators, in a build folder of their own.
build_native_tools() {
  local b="$out/native"
  if [ ! -f "$b/build.ninja" ]; then
    cmake -S "$root" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPIDER_BUILD_TESTS=OFF \
      -DSPIDER_BUILD_BENCH=OFF > "$out/native.configure.log" 2>&1 || { tail -n 40 "$out/native.configure.log"; exit 1; }
  fi
  say "drawing the pictures and synthesizing the sounds (native)"
  cmake --build "$b" --parallel "$jobs" --target spider_art spider_sounds spider-webart
}

# The game's two modules (with threads and without) and the site.
build_game() {
  local b="$out/game"
  if [ ! -f "$b/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DSPIDER_WEB_PREFIX="$prefix" -DSPIDER_WEB_NATIVE_DIR="$out/native" -DSPIDER_WEB_SITE_DIR="$out/site" \
      -DSPIDER_BUILD_TESTS=OFF -DSPIDER_BUILD_BENCH=OFF > "$out/game.configure.log" 2>&1 ||
      { tail -n 40 "$out/game.configure.log"; exit 1; }
  fi
  say "building the game for WebAssembly"
  cmake --build "$b" --parallel "$jobs" --target spider_site
}

build_all() {
  local start=$SECONDS
  install_packages
  ensure_deb_src
  setup_emscripten
  build_libraries
  build_native_tools
  build_game
  say "site ready in $out/site ($((SECONDS - start)) s)"
}

case "$command" in
  build)
    build_all
    ;;
  serve)
    port="${2:-8080}"
    build_all
    say "serving $out/site on http://127.0.0.1:$port/"
    exec python3 "$root/web/serve.py" --root "$out/site" --port "$port"
    ;;
  *)
    echo "usage: scripts/web.sh build | serve [PORT]" >&2
    exit 2
    ;;
esac
