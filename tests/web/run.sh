#!/usr/bin/env bash
# Runs the web build's tests (test_web_game.js) in Debian's headless Chromium:
#
#   tests/web/run.sh SITE_DIR WORK_DIR
#
# playwright-core comes from the npm registry into WORK_DIR (once; the lock file
# pins it), and drives the chromium on PATH: no browser is downloaded. Without
# a built site (scripts/web.sh build) or without Chromium the test is skipped
# (exit 77, which CTest reports as skipped).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$1"
work="$2"
if [ ! -f "$site/spider.wasm" ]; then
  echo "web tests: no web build in $site (scripts/web.sh build): skipped"
  exit 77
fi
if ! command -v chromium >/dev/null 2>&1 && [ -z "${SPIDER_CHROMIUM:-}" ]; then
  echo "web tests: no chromium on PATH (apt-get install chromium): skipped"
  exit 77
fi
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
export NODE_PATH="$work/node_modules"
export SPIDER_WEB_SITE="$site"
export SPIDER_WEB_SHOTS="${SPIDER_WEB_SHOTS:-$work/shots}"
exec node --test "$here/test_web_game.js"
