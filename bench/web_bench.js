// The web build's figures, measured in Debian's headless Chromium (through
// playwright-core, with the chromium on PATH) against the site served on the
// loopback interface by web/serve.py. Prints figures; asserts nothing.
//
//   bench/web_bench.sh [SITE_DIR]      (installs playwright-core, then runs this)
//
//   - the whole download: every file of the site as the server sends it (gzip),
//     and what a first visit really transferred;
//   - navigation to the first drawn table: cold (new profile, no cache) and
//     from the service worker (second visit);
//   - a drag of a card across the whole table with a finger: the page's script
//     time per frame (the game's frame, and Chromium's own script-time count);
//   - an idle table: display frames asked for (requestAnimationFrame) and the
//     game's timer frames over a few seconds;
//   - the solver's hint: time to its answer and the longest frame meanwhile;
//   - the same page on a plain host (no isolation headers, no service worker:
//     serve.py --no-isolation), where the build without threads runs: its first
//     table, and its hint searching in slices between frames.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { spawn, execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const runs = Number(process.env.SPIDER_BENCH_RUNS || 3);

const PHONE = { viewport: { width: 412, height: 860 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor((s.length - 1) / 2)] : NaN;
}
function percentile(xs, p) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
}
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const ms = (n) => n.toFixed(1) + ' ms';

// The shipped deals' winning lines: the first `count`, or those of the given ids.
function shippedDeals(count, ids = null) {
  const all = fs.readFileSync(path.join(root, 'assets', 'deals', 'backUpDeals.lines.txt'), 'utf8').split('\n');
  const lines = ids ? ids.map((id) => all.find((l) => l.split(/\s/)[0] === id)) : all.slice(0, count);
  return lines.map((l) => {
    const [id, ...moves] = l.trim().split(/\s+/);
    return {
      id,
      commands: moves.map((m) => {
        if (m === 'd') return 'deal';
        const [from, rest] = m.split('.');
        const [index, to] = rest.split('>');
        return `drag C${from} ${index} C${to}`;
      }),
    };
  });
}

function startServer(extra = []) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--root', site, '--port', '0', ...extra], {
      env: Object.assign({}, process.env, { SPIDER_SERVE_QUIET: '1' }),
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ process: server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

function chromiumPath() {
  if (process.env.SPIDER_CHROMIUM) return process.env.SPIDER_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
}

// Playwright passes --no-sandbox itself; these keep Chromium off the network.
const browserArgs = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic'];

// Counts the display frames the page asks for, from before its first script.
function countFrames() {
  window.spiderRafCalls = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => { window.spiderRafCalls++; return raf(cb); };
}

// Polls an asynchronous question of the page until it answers true.
async function until(page, question, timeout = 30000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(question))) {
    if (Date.now() > end) throw new Error('timed out');
    await page.waitForTimeout(100);
  }
}

async function open(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.spiderTable === 'shown', null, { timeout: 60000 });
  return page;
}
const cmd = (page, line) => page.evaluate((l) => window.spiderCommand(l), line);
async function closeHelp(page) {
  await cmd(page, 'wait 0.5');
  await cmd(page, 'button BoardHelp');
}
const tableMark = (page) => page.evaluate(() => performance.getEntriesByName('spider-table')[0].startTime);

// ---------------------------------------------------------------- figures

async function downloadSize(browser, server) {
  let served = 0;
  let raw = 0;
  for (const f of fs.readdirSync(site, { recursive: true })) {
    const p = path.join(site, f);
    if (!fs.statSync(p).isFile() || p.endsWith('.gz')) continue;
    raw += fs.statSync(p).size;
    served += fs.existsSync(p + '.gz') ? fs.statSync(p + '.gz').size : fs.statSync(p).size;
  }
  // A profile on disk, as a player's browser has: its cache lets the service
  // worker's requests for the files the page has just loaded be answered "not
  // modified" (a profile in memory keeps no entry as large as the data file).
  const profile = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'spider-bench-profile-'));
  const context = await chromium.launchPersistentContext(profile, Object.assign({}, DESKTOP, {
    executablePath: chromiumPath(), args: browserArgs }));
  let transferred = 0;
  let answers = 0;
  context.on('requestfinished', async (request) => {
    const sizes = await request.sizes().catch(() => null);
    if (sizes) {
      transferred += sizes.responseBodySize + sizes.responseHeadersSize;
      answers++;
    }
  });
  const page = await open(context, server.url);
  await until(page, async () => !!(await navigator.serviceWorker.ready).active);
  await page.waitForTimeout(1500);  // the worker's own requests (answered "not modified")
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
  const sizeOf = (f) => {
    const p = path.join(site, f);
    return fs.existsSync(p + '.gz') ? fs.statSync(p + '.gz').size : fs.statSync(p).size;
  };
  const single = ['spider-st.js', 'spider-st.wasm'].filter((f) => fs.existsSync(path.join(site, f)));
  const threaded = ['spider.js', 'spider.wasm', 'spider.worker.js'];
  const singleSize = single.reduce((n, f) => n + sizeOf(f), 0);
  const threadedSize = threaded.reduce((n, f) => n + sizeOf(f), 0);
  console.log(`download: every file of the site as served (gzip): ${mb(served)} (${mb(raw)} unpacked); ` +
    `a visit with threads ${mb(served - singleSize)}, one without ${mb(served - threadedSize)}`);
  console.log(`download: a first visit transferred ${mb(transferred)} in ${answers} answers (headers included)`);
}

// A plain host: no isolation, no service worker; every visit is a cold one.
async function plainNavigation(browser, plain) {
  const cold = [];
  let build = '';
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(DESKTOP);
    const page = await open(context, plain.url);
    cold.push(await tableMark(page));
    build = await page.evaluate(() => document.documentElement.dataset.spiderBuild);
    await context.close();
  }
  console.log(`navigation to the first drawn table on a plain host (the build ${build === 'slices' ? 'without' : 'WITH'} ` +
    `threads), cold: median ${ms(median(cold))} (${cold.map(ms).join(', ')})`);
}

async function navigation(browser, server) {
  const cold = [];
  const warm = [];
  let fromWorker = true;
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext(DESKTOP);
    const first = await open(context, server.url);
    cold.push(await tableMark(first));
    // Once the worker has every file, a second visit comes from it.
    await until(first, async () => {
      const reg = await navigator.serviceWorker.ready;
      if (!reg.active || !navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      return names.some((n) => n.startsWith('spider-'));
    });
    await first.waitForTimeout(500);
    await first.close();
    const second = await context.newPage();
    const response = await second.goto(server.url);
    fromWorker = fromWorker && response.fromServiceWorker();
    await second.waitForFunction(() => document.documentElement.dataset.spiderTable === 'shown', null,
      { timeout: 60000 });
    warm.push(await tableMark(second));
    await context.close();
  }
  console.log(`navigation to the first drawn table, cold: median ${ms(median(cold))} (${cold.map(ms).join(', ')})`);
  console.log(`navigation to the first drawn table, from the service worker${fromWorker ? '' : ' (NOT from it)'}: ` +
    `median ${ms(median(warm))} (${warm.map(ms).join(', ')})`);
}

// A third of the way along a deal's winning line, a finger takes the longest
// face-up run of the table and drags it to the far side of the table and back,
// a step a frame; the game's frames meanwhile are timed.
async function drag(browser, server, shape, name, deal) {
  const context = await browser.newContext(shape);
  const page = await open(context, server.url + '?deal=' + deal.id);
  await closeHelp(page);
  for (const line of deal.commands.slice(0, Math.floor(deal.commands.length / 3))) await cmd(page, line);
  await cmd(page, 'wait 1');
  const table = await cmd(page, 'state');
  const runOf = (pile) => {
    let n = 0;
    for (let i = pile.length - 3; i >= 0 && pile[i + 2] === '1'; i -= 3) ++n;
    return n;
  };
  const runs = table.columns.map(runOf);
  const column = runs.indexOf(Math.max(...runs));
  const cardsInRun = runs[column];
  const far = column < 5 ? 9 : 0;
  const from = await page.evaluate((c) => window.spiderCardPoint('C' + c[0], -c[1]), [column, cardsInRun]);
  const to = await page.evaluate((c) => window.spiderCardPoint('C' + c, -1), far);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1 }] });
  const pointer = shape.hasTouch ? touch : (type, p) => cdp.send('Input.dispatchMouseEvent', {
    type: { touchStart: 'mousePressed', touchMove: 'mouseMoved', touchEnd: 'mouseReleased' }[type],
    x: p.x, y: p.y, button: 'left', buttons: type === 'touchEnd' ? 0 : 1, clickCount: 1 });
  await pointer('touchStart', from);
  for (let i = 0; i < 5; ++i) await frame();
  const before = await cdp.send('Performance.getMetrics');
  await page.evaluate(() => { Module.spiderFrameTimes = []; });
  const steps = 90;
  for (let i = 1; i <= steps; ++i) {
    const t = i <= steps / 2 ? i / (steps / 2) : (steps - i) / (steps / 2);
    await pointer('touchMove', { x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t * 0.3 });
    await frame();
  }
  const times = await page.evaluate(() => Module.spiderFrameTimes.filter((t) => t >= 0));
  const after = await cdp.send('Performance.getMetrics');
  await pointer('touchEnd', from);
  const metric = (m, key) => m.metrics.find((x) => x.name === key).value;
  const script = (metric(after, 'ScriptDuration') - metric(before, 'ScriptDuration')) * 1000;
  console.log(`drag of a run of ${cardsInRun} cards across the table (${name}): ${times.length} frames; the game's frame median ${ms(median(times))}, ` +
    `95% ${ms(percentile(times, 0.95))}, longest ${ms(Math.max(...times))}; ` +
    `Chromium's script time ${ms(script / Math.max(1, times.length))} a frame`);
  await context.close();
}

async function idle(browser, server, deal) {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(countFrames);
  const page = await open(context, server.url + '?deal=' + deal.id);
  await closeHelp(page);
  await page.waitForTimeout(2000);  // the table settles and goes quiet
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const before = await cdp.send('Performance.getMetrics');
  const start = await page.evaluate(() => { Module.spiderFrameTimes = []; return window.spiderRafCalls; });
  const seconds = 4;
  await page.waitForTimeout(seconds * 1000);
  const result = await page.evaluate(() => ({ raf: window.spiderRafCalls, frames: Module.spiderFrameTimes.length }));
  const after = await cdp.send('Performance.getMetrics');
  const metric = (m, key) => m.metrics.find((x) => x.name === key).value;
  const script = (metric(after, 'ScriptDuration') - metric(before, 'ScriptDuration')) * 1000;
  console.log(`idle table for ${seconds} s: ${result.raf - start} display frames asked for; ` +
    `${result.frames} timer frames of the game's clock; ${ms(script)} of script in all`);
  await context.close();
}

// The hint at a deal's start and a third of the way along its winning line;
// the page's own display frames (requestAnimationFrame gaps) are timed too.
async function solverHint(browser, server, deals, label = '') {
  const rows = [];
  for (const deal of deals) {
    for (const share of [0, 1 / 3]) {
      const context = await browser.newContext(DESKTOP);
      const page = await open(context, server.url + '?deal=' + deal.id);
      await closeHelp(page);
      for (const line of deal.commands.slice(0, Math.floor(deal.commands.length * share))) await cmd(page, line);
      await cmd(page, 'wait 1');
      await page.evaluate(() => {
        Module.spiderFrameTimes = [];
        window.spiderGap = { last: performance.now(), longest: 0, on: true };
        const tick = (t) => {
          window.spiderGap.longest = Math.max(window.spiderGap.longest, t - window.spiderGap.last);
          window.spiderGap.last = t;
          if (window.spiderGap.on) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        window.spiderLongTasks = [];
        new PerformanceObserver((l) => { for (const e of l.getEntries()) window.spiderLongTasks.push(e.duration); })
          .observe({ type: 'longtask' });
      });
      const t0 = Date.now();
      await cmd(page, 'solver-hint');
      let state;
      for (;;) {
        await page.waitForTimeout(10);
        state = await cmd(page, 'state');
        if (!['idle', 'thinking'].includes(state.solverHint) || Date.now() - t0 > 15000) break;
      }
      const took = Date.now() - t0;
      const frames = await page.evaluate(() => Module.spiderFrameTimes.map(Math.abs));
      const long = await page.evaluate(() => window.spiderLongTasks);
      const gap = await page.evaluate(() => { window.spiderGap.on = false; return window.spiderGap.longest; });
      rows.push({ took, longest: Math.max(...frames), gap, long: long.length });
      console.log(`solver hint${label}, deal ${deal.id} at ${share ? 'a third' : 'the start'}: ${state.solverHint} ` +
        `${state.solverMove} in ${took} ms; ${frames.length} frames meanwhile, longest ${ms(Math.max(...frames))}, ` +
        `longest gap between display frames ${ms(gap)}; ${long.length} tasks over 50 ms`);
      await context.close();
    }
  }
  console.log(`solver hint${label}: median ${median(rows.map((r) => r.took))} ms to the answer, ` +
    `longest frame ${ms(Math.max(...rows.map((r) => r.longest)))}, ` +
    `longest gap between display frames ${ms(Math.max(...rows.map((r) => r.gap)))}`);
}

(async () => {
  if (!fs.existsSync(path.join(site, 'spider.wasm'))) throw new Error(`no web build in ${site} (scripts/web.sh build)`);
  const server = await startServer();
  const plain = await startServer(['--no-isolation']);
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: browserArgs });
  console.log(`web build: ${site} (${fs.readFileSync(path.join(site, 'version.txt'), 'utf8').trim()}), ` +
    `${browser.version()} headless, software WebGL`);
  const deals = shippedDeals(3);
  // The first shipped deal of one, two and four suits.
  const suits = shippedDeals(0, ['433318539', '-917763509', '313536011']);
  try {
    await downloadSize(browser, server);
    await navigation(browser, server);
    await drag(browser, server, PHONE, 'phone, a finger', deals[0]);
    await drag(browser, server, DESKTOP, 'desktop, the mouse', deals[0]);
    await idle(browser, server, deals[0]);
    await solverHint(browser, server, suits);
    await plainNavigation(browser, plain);
    await solverHint(browser, plain, suits, ' on a plain host, in slices');
  } finally {
    await browser.close();
    server.process.kill('SIGTERM');
    plain.process.kill('SIGTERM');
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
