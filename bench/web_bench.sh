#!/usr/bin/env bash
# Prints the web build's figures in Debian's headless Chromium (bench/web_bench.js):
#
#   bench/web_bench.sh [SITE_DIR]       # default build-web/site (scripts/web.sh build)
#
# playwright-core comes from the npm registry (pinned by tests/web/package-lock.json)
# into build-web/bench-node once; it drives the chromium on PATH.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="${1:-$root/build-web/site}"
work="${SPIDER_WEB_BENCH_DIR:-$root/build-web/bench-node}"
mkdir -p "$work"
if ! cmp -s "$root/tests/web/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules/playwright-core" ]; then
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
NODE_PATH="$work/node_modules" exec node "$root/bench/web_bench.js" "$site"
