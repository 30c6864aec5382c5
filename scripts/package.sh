#!/usr/bin/env bash
# Builds the Debian package of the game: a release build in a folder of its
# own (build-package/, or $SPIDER_PACKAGE_BUILD_DIR), then cpack. The package,
# spider_VERSION-1_ARCH.deb, is left in that folder; its dependencies are the
# libraries the programs link (dpkg-shlibdeps, from dpkg-dev) and the fonts.
#
#   scripts/package.sh            # then: sudo apt install ./build-package/spider_*.deb
#
# $SPIDER_JOBS limits the build's parallel jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SPIDER_PACKAGE_BUILD_DIR:-$root/build-package}"
jobs="${SPIDER_JOBS:-$(nproc)}"
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
  echo "package: dpkg-shlibdeps is missing; scripts/install-deps.sh installs dpkg-dev" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DSPIDER_BUILD_TESTS=OFF -DSPIDER_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$jobs"
rm -f "$build"/spider_*.deb
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/spider_*.deb)"
echo "package: $deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Package Version Depends
