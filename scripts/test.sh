#!/usr/bin/env bash
# Installs what the game and its tests need, builds everything and runs every test.
# The web build (scripts/web.sh, a few minutes on two cores when fresh) is built
# too, so that its tests in headless Chromium run with the others;
# SPIDER_SKIP_WEB=1 leaves it out (its tests are then skipped).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${SPIDER_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ "${SPIDER_SKIP_WEB:-0}" != "1" ]; then
  "$root/scripts/web.sh" build
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
