// The web build in Debian's headless Chromium: the site in build-web/site is
// served on the loopback interface with the headers it needs (web/serve.py),
// and the page is driven through playwright-core with the chromium found on
// PATH (no browser of its own is downloaded).
//
//   SPIDER_WEB_SITE=build-web/site SPIDER_WEB_SHOTS=DIR node --test tests/web/test_web_game.js
//
// Each test has a browser context of its own (its own storage), in the shape of
// a phone held upright, a phone on its side, or a desktop window.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const http = require('node:http');
const { spawn, execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.env.SPIDER_WEB_SITE || path.join(root, 'build-web', 'site'));
const shots = path.resolve(process.env.SPIDER_WEB_SHOTS || path.join(site, '..', 'test-shots'));
fs.mkdirSync(shots, { recursive: true });

const PHONE_UPRIGHT = { viewport: { width: 412, height: 860 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
const PHONE_ON_ITS_SIDE = { viewport: { width: 860, height: 412 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true };
const DESKTOP = { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 };

// The first shipped one-suit deal and its winning line, as automation commands:
// "4.4>8" is "drag C4 4 C8", "d" is "deal".
function shippedDeal() {
  const first = fs.readFileSync(path.join(root, 'assets', 'deals', 'backUpDeals.lines.txt'), 'utf8').split('\n')[0];
  const [id, ...moves] = first.trim().split(/\s+/);
  const commands = moves.map((m) => {
    if (m === 'd') return 'deal';
    const [from, rest] = m.split('.');
    const [index, to] = rest.split('>');
    return `drag C${from} ${index} C${to}`;
  });
  return { id, commands };
}

// ---- the server

// extra: e.g. ['--no-isolation'], a plain static host (no isolation headers, no service worker).
function startServer(folder = site, extra = []) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'web', 'serve.py'), '--root', folder, '--port', '0', ...extra], {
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

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.process.exitCode !== null) return resolve();
    server.process.on('exit', () => resolve());
    server.process.kill('SIGTERM');
  });
}

// ---- the browser

function chromiumPath() {
  if (process.env.SPIDER_CHROMIUM) return process.env.SPIDER_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium)');
}

async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // Playwright passes --no-sandbox itself; these keep Chromium off the network.
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic'],
  });
}

// Opens the page and waits for the table; answers the page with its console lines.
async function openGame(context, url) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.message));
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.spider, null, { timeout: 60000 });
  assert.equal(await page.evaluate(() => document.documentElement.dataset.spider), 'ready',
    page.consoleLines.join('\n'));
  await waitForTable(page);
  return page;
}

function command(page, line) {
  return page.evaluate((l) => window.spiderCommand(l), line);
}

async function ok(page, line) {
  const answer = await command(page, line);
  assert.ok(answer && answer.ok, `${line}: ${JSON.stringify(answer)}`);
  return answer;
}

async function waitForTable(page) {
  for (let i = 0; i < 200; ++i) {
    const s = await command(page, 'state');
    if (s && s.ok && s.scene === 'Board' && Array.isArray(s.columns)) return s;
    await page.waitForTimeout(50);
  }
  throw new Error('the table did not come: ' + page.consoleLines.join('\n'));
}

// On a first visit the help stands over the table: closed as a player would.
async function closeHelp(page) {
  await ok(page, 'wait 0.5');
  const help = await command(page, 'button BoardHelp');
  if (!help.ok) assert.match(help.error, /BoardHelp/, JSON.stringify(help));
  const after = await ok(page, 'state');
  assert.equal(after.dialog, null, JSON.stringify(after.dialog));
  return after;
}

// Polls an asynchronous question of the page until it answers true.
async function until(page, question, arg, what, timeout = 30000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(question, arg))) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(shots, name + '.png') });
}

// Every copy of the data folder asked for so far has reached IndexedDB.
function storageSettled(page) {
  return page.evaluate(() => Module.spiderStorageSettled());
}

const cards = (pile) => pile.length / 3;

let server;
let browser;
let deal;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'spider.wasm')), `no web build in ${site} (scripts/web.sh build)`);
  server = await startServer();
  browser = await launch();
  deal = shippedDeal();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) await stopServer(server);
});

test('the table comes up on a phone held upright, in portrait and sharp', async () => {
  const context = await browser.newContext(PHONE_UPRIGHT);
  const page = await openGame(context, server.url);
  await closeHelp(page);
  const orientation = await ok(page, 'pref-get _Orientation');
  assert.equal(orientation.value, 0, 'a page taller than wide gets the portrait layout');
  // The canvas has a pixel for every pixel of the screen.
  const size = await page.evaluate(() => ({ w: Module.canvas.width, h: Module.canvas.height,
    cw: Module.canvas.clientWidth, ch: Module.canvas.clientHeight, ratio: devicePixelRatio }));
  assert.equal(size.cw, 412);
  assert.equal(size.w, Math.floor(size.cw * size.ratio));
  assert.equal(size.h, Math.floor(size.ch * size.ratio));
  await shot(page, 'phone-portrait-table');
  await context.close();
});

test('the table comes up on a phone on its side, in landscape', async () => {
  const context = await browser.newContext(PHONE_ON_ITS_SIDE);
  const page = await openGame(context, server.url);
  await closeHelp(page);
  assert.equal((await ok(page, 'pref-get _Orientation')).value, 1);
  await shot(page, 'phone-landscape-table');
  // Turned upright, the same page takes the portrait layout.
  await page.setViewportSize({ width: 412, height: 860 });
  await page.waitForTimeout(300);
  await ok(page, 'frames 5');
  assert.equal((await ok(page, 'pref-get _Orientation')).value, 0);
  await shot(page, 'phone-turned-upright');
  await context.close();
});

test('a whole deal opened by its link is won through the automation entry, ending on the victory panel', async () => {
  const context = await browser.newContext(DESKTOP);
  const page = await openGame(context, server.url + '?deal=' + deal.id);
  const start = await closeHelp(page);
  assert.equal(start.dealId, deal.id, 'the link opens its deal');
  assert.equal(start.moves, 0);
  for (const line of deal.commands) await ok(page, line);
  // The last run goes to its place, the cards' show of the win comes, then the panel.
  let won;
  let runs = 0;
  for (let i = 0; i < 40; ++i) {
    await ok(page, 'wait 0.5');
    won = await ok(page, 'state');
    if (won.win && !runs) runs = won.drops.filter((d) => cards(d) === 13).length;
    if (won.dialog) break;
  }
  assert.equal(won.win, true);
  assert.equal(runs, 8, 'eight runs are complete');
  assert.notEqual(won.dialog, null, 'the won game ends on the victory panel');
  assert.equal(won.dialog.header, 'Victory!');
  await shot(page, 'desktop-victory');
  await context.close();
});

test('a tap with a finger moves the card; a reload and a closed tab resume at the last move', async () => {
  const context = await browser.newContext(PHONE_UPRIGHT);
  let page = await openGame(context, server.url + '?deal=' + deal.id);
  const before = await closeHelp(page);
  // The line's first move takes the top card of a column: touched, it goes by itself.
  const from = Number(deal.commands[0].match(/^drag C(\d)/)[1]);
  const at = await page.evaluate((c) => window.spiderCardPoint('C' + c, -1), from);
  assert.ok(at, 'the card is on the page');
  await page.touchscreen.tap(at.x, at.y);
  let after;
  for (const end = Date.now() + 15000; Date.now() < end;) {
    await page.waitForTimeout(50);
    after = await ok(page, 'state');
    if (after.moves === 1 && !after.inDrop) break;
  }
  assert.equal(after.moves, 1, 'the tap made one move');
  assert.equal(cards(after.columns[from]), cards(before.columns[from]) - 1, 'the card left its column');
  await shot(page, 'phone-after-tap');

  // A few more moves, then the page is reloaded: the same table, move for move.
  for (const line of deal.commands.slice(1, 4)) await ok(page, line);
  const played = await ok(page, 'state');
  await storageSettled(page);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.spider === 'ready');
  let resumed = await waitForTable(page);
  for (const key of ['columns', 'stock', 'drops', 'moves', 'points', 'log', 'dealId'])
    assert.deepEqual(resumed[key], played[key], `after a reload, ${key}`);
  await shot(page, 'phone-resumed-after-reload');

  // One move more, and the tab is closed without a word (as a phone ends a page).
  await ok(page, deal.commands[4]);
  const last = await ok(page, 'state');
  await storageSettled(page);
  await page.close({ runBeforeUnload: false });
  page = await openGame(context, server.url);
  resumed = await ok(page, 'state');
  for (const key of ['columns', 'stock', 'moves', 'log', 'dealId'])
    assert.deepEqual(resumed[key], last[key], `in a new tab, ${key}`);
  await context.close();
});

test('with the server stopped, a second visit starts and plays from the service worker', async () => {
  const own = await startServer();
  const context = await browser.newContext(PHONE_UPRIGHT);
  let page = await openGame(context, own.url + '?deal=' + deal.id);
  // The worker has kept every file of the build before it took charge.
  await until(page, async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active.state === 'activated' && !!navigator.serviceWorker.controller;
  }, null, 'the service worker');
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names.find((n) => n.startsWith('spider-')));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  for (const file of ['/', '/index.html', '/spider.js', '/spider.wasm', '/spider.data', '/spider.worker.js',
    '/manifest.webmanifest'])
    assert.ok(kept.includes(file), `${file} is kept (${kept.join(' ')})`);
  // An isolated page takes the threaded module: the other is not fetched for the cache.
  assert.ok(!kept.includes('/spider-st.wasm'), 'the module without threads is left out');
  // Installable: the manifest names the game, opens it standalone in either
  // orientation, and its icons are there, at least one of 512 px.
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    m.iconStatus = await Promise.all(m.icons.map(async (i) => (await fetch(i.src)).status));
    return m;
  });
  assert.equal(manifest.name, 'Spider');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'any');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512' && i.type === 'image/png'), JSON.stringify(manifest.icons));
  assert.ok(manifest.iconStatus.every((st) => st === 200), JSON.stringify(manifest.iconStatus));
  await closeHelp(page);
  await page.close();

  await stopServer(own);
  page = await openGame(context, own.url);
  assert.ok(await page.evaluate(() => self.crossOriginIsolated), 'the worker keeps the page isolated');
  const before = await closeHelp(page);
  assert.equal(before.dealId, deal.id, 'the deal of the first visit is resumed');
  const column = Number(deal.commands[0].match(/^drag C(\d)/)[1]);
  const at = await page.evaluate((c) => window.spiderCardPoint('C' + c, -1), column);
  await page.touchscreen.tap(at.x, at.y);
  let after;
  for (const end = Date.now() + 15000; Date.now() < end;) {
    await page.waitForTimeout(50);
    after = await ok(page, 'state');
    if (after.moves !== before.moves && !after.inDrop) break;
  }
  assert.ok(after.moves > before.moves, 'a card moves with no server');
  await shot(page, 'offline-second-visit');
  await context.close();
});

// A configuration service on another port (another site for the page): it
// answers with an ETag and lets the page read it (CORS).
function startConfigService(document, etag) {
  const seen = [];
  const service = http.createServer((req, res) => {
    const cors = {
      'Access-Control-Allow-Origin': '*',
      'Access-Control-Allow-Headers': 'If-None-Match, Content-Type',
      'Access-Control-Expose-Headers': 'ETag',
    };
    if (req.method === 'OPTIONS') {
      res.writeHead(204, cors);
      return res.end();
    }
    const match = req.headers['if-none-match'] || null;
    seen.push({ method: req.method, url: req.url, ifNoneMatch: match });
    if (match === etag) {
      res.writeHead(304, Object.assign({ ETag: etag }, cors));
      return res.end();
    }
    res.writeHead(200, Object.assign({ 'Content-Type': 'application/json', ETag: etag }, cors));
    res.end(document);
  });
  return new Promise((resolve) => service.listen(0, '127.0.0.1', () =>
    resolve({ service, seen, url: `http://127.0.0.1:${service.address().port}/spider.json` })));
}

async function prefValue(page, key) {
  return (await ok(page, 'pref-get ' + key)).value;
}

test('the remote configuration comes through fetch, and its ETag goes back with the next visit', async () => {
  const config = await startConfigService('{"_backgroundIndex": 9, "_isXPEnabled": true}', '"v1"');
  const context = await browser.newContext(DESKTOP);
  try {
    let page = await openGame(context, server.url);
    await closeHelp(page);
    await ok(page, 'pref-set-str _RemoteConfig_Url ' + config.url);
    await storageSettled(page);
    // Fetched once a run: the next visit asks for it.
    await page.reload();
    await waitForTable(page);
    let etag = null;
    for (let i = 0; i < 50 && etag !== '"v1"'; ++i) {
      await ok(page, 'wait 0.1');
      etag = await prefValue(page, '_RemoteConfig_ETag');
    }
    assert.equal(etag, '"v1"', JSON.stringify(config.seen));
    assert.match(await prefValue(page, '_RemoteConfig_Document'), /"_backgroundIndex": 9/);
    assert.deepEqual(config.seen.map((r) => [r.method, r.ifNoneMatch]), [['GET', null]]);
    await storageSettled(page);

    await page.reload();
    await waitForTable(page);
    for (let i = 0; i < 50 && config.seen.length < 2; ++i) await ok(page, 'wait 0.1');
    assert.deepEqual(config.seen.map((r) => [r.method, r.ifNoneMatch]), [['GET', null], ['GET', '"v1"']],
      'the second visit sends the ETag back and is answered "not modified"');
    assert.match(await prefValue(page, '_RemoteConfig_Document'), /"_backgroundIndex": 9/);
  } finally {
    await context.close();
    config.service.close();
  }
});

test('a new build takes over from the old one: its cache is filled, then the old one is gone', async () => {
  // A copy of the site, whose worker then changes as a new build's would.
  const copy = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'spider-web-site-'));
  fs.cpSync(site, copy, { recursive: true });
  const own = await startServer(copy);
  const context = await browser.newContext(DESKTOP);
  try {
    const page = await openGame(context, own.url);
    const caches = () => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('spider-')));
    await until(page, async () => {
      const reg = await navigator.serviceWorker.ready;
      return reg.active.state === 'activated' && !!navigator.serviceWorker.controller;
    }, null, 'the service worker');
    const [old] = await caches();
    const worker = path.join(copy, 'sw.js');
    const version = old.slice('spider-'.length);
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(version, version + '-next'));
    fs.rmSync(worker + '.gz', { force: true });
    // The new cache holds the whole build again (some 20 MB through the
    // worker): on a busy machine that takes well over the usual wait. A browser
    // checks for a new worker again at later visits when an install did not
    // get through; the test asks again the same way, up to four times.
    const want = 'spider-' + version + '-next';
    let taken = false;
    for (let round = 0; round < 4 && !taken; ++round) {
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
      taken = await until(page, async (name) => {
        const names = (await caches.keys()).filter((k) => k.startsWith('spider-'));
        return names.length === 1 && names[0] === name;
      }, want, 'the new build\'s cache alone', 45000).then(() => true, () => false);
    }
    assert.ok(taken, 'timed out waiting for the new build\'s cache alone, after four update checks');
    const fresh = await caches();
    assert.deepEqual(fresh, ['spider-' + version + '-next']);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.spider === 'ready');
    await waitForTable(page);
  } finally {
    await context.close();
    await stopServer(own);
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("the help's Copy gives the deal's link, and a number is typed on a phone's own keyboard", async () => {
  const context = await browser.newContext(PHONE_UPRIGHT);
  try {
    const page = await openGame(context, server.url);
    await ok(page, 'wait 0.5');
    // The first visit opens on the help, which shows the deal's number and copies its link.
    await ok(page, 'button btnCopyDealId');
    const dealt = await ok(page, 'state');
    const shown = BigInt(dealt.dealId) < 0n ? (BigInt(dealt.dealId) + (1n << 32n)).toString() : dealt.dealId;
    assert.equal((await ok(page, 'clipboard')).text, server.url + '?deal=' + shown);
    await closeHelp(page);

    // A finger on the table, then the board menu's "Deal by number": the page's
    // own field takes the typing focus, so that the phone shows its keyboard.
    await page.touchscreen.tap(200, 600);
    await ok(page, 'menu');
    await ok(page, 'button btnDealByNumber');
    await ok(page, 'frames 2');
    const focused = await page.evaluate(() => ({ id: document.activeElement.id, mode: document.activeElement.inputMode }));
    assert.equal(focused.id, 'spider-keys');
    await page.keyboard.type('4333185399');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Enter');
    let state;
    for (const end = Date.now() + 15000; Date.now() < end;) {
      await ok(page, 'wait 0.1');
      state = await ok(page, 'state');
      if (state.dealId === deal.id) break;
    }
    assert.equal(state.dealId, deal.id, 'the typed number, its last digit erased, is the deal played');
    assert.equal(await page.evaluate(() => document.activeElement.id), '', 'the field lets the typing focus go');
  } finally {
    await context.close();
  }
});

test('?script= runs an automation script of the site and writes each answer to the console', async () => {
  const copy = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'spider-web-site-'));
  fs.cpSync(site, copy, { recursive: true });
  fs.mkdirSync(path.join(copy, 'scripts'));
  fs.writeFileSync(path.join(copy, 'scripts', 'first-move.txt'), [
    '# a new player on the deal of the link: past the help, its first move',
    'pref-set-int _AutoHint 0',
    'start',
    'wait 0.5',
    'button BoardHelp',
    'state',
    deal.commands[0],
    'screenshot /tmp/first-move.png',
    'no-such-command',
    '',
  ].join('\n'));
  const own = await startServer(copy);
  const context = await browser.newContext(DESKTOP);
  try {
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => { if (m.text().startsWith('spider: ')) lines.push(m.text().slice(8)); });
    await page.goto(own.url + '?deal=' + deal.id + '&script=scripts/first-move.txt');
    for (const end = Date.now() + 60000; Date.now() < end && !lines.includes('script done');)
      await page.waitForTimeout(100);
    assert.equal(lines[lines.length - 1], 'script done', lines.join('\n'));
    const answers = lines.slice(0, -1).map((l) => JSON.parse(l));
    assert.deepEqual(answers.map((a) => a.cmd),
      ['pref-set-int', 'start', 'wait', 'button', 'state', 'drag', 'screenshot', 'no-such-command']);
    assert.equal(answers[4].scene, 'Board');
    assert.equal(answers[4].dealId, deal.id, 'the script runs on the deal of the link');
    assert.equal(answers[5].moved, true);
    assert.equal(answers[6].ok, true);
    assert.match(answers[6].png, /characters$/, 'the picture stays with the page');
    assert.ok(await page.evaluate(() => window.spiderScreenshots['/tmp/first-move.png'].startsWith('data:image/png;base64,')));
    assert.equal(answers[7].ok, false);
    assert.match(answers[7].error, /unknown command/);
  } finally {
    await context.close();
    await stopServer(own);
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test('an idle table asks for no display frames, and a touch on it is answered at the next one', async () => {
  const context = await browser.newContext(PHONE_UPRIGHT);
  await context.addInitScript(() => {
    window.rafCalls = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => { window.rafCalls++; return raf(cb); };
  });
  try {
    const page = await openGame(context, server.url);
    await closeHelp(page);
    await page.waitForTimeout(1500);  // the table has shown nothing new for a while
    const before = await page.evaluate(() => window.rafCalls);
    await page.waitForTimeout(1500);
    assert.equal(await page.evaluate(() => window.rafCalls), before, 'no display frame is asked for');
    // Each frame of the game is stamped with the page's clock, each touch too.
    await page.evaluate(() => {
      window.frameStamps = [];
      window.touchStamps = [];
      Module.spiderFrameTimes = [];
      Module.spiderFrameTimes.push = (v) => { window.frameStamps.push(performance.now()); return 0; };
      window.addEventListener('touchstart', () => window.touchStamps.push(performance.now()), true);
    });
    const delays = [];
    for (let i = 0; i < 5; ++i) {
      await page.waitForTimeout(1200);  // quiet again
      await page.touchscreen.tap(200, 650 + 10 * i);
      await page.waitForTimeout(300);
      delays.push(await page.evaluate(() => {
        const touch = window.touchStamps[window.touchStamps.length - 1];
        const frame = window.frameStamps.find((t) => t >= touch);
        return frame === undefined ? Infinity : frame - touch;
      }));
    }
    assert.ok(Math.max(...delays) < 60, 'the frame after a touch comes within a few display frames: ' +
      delays.map((d) => d.toFixed(0)).join(', ') + ' ms');
  } finally {
    await context.close();
  }
});

const FOUR_SUITS = '313536011';

// The longest gap between two display frames while `work` runs, from the page's
// own requestAnimationFrame.
async function longestFrameDuring(page, work) {
  await page.evaluate(() => {
    window.frameGaps = { last: performance.now(), longest: 0, count: 0, on: true };
    const tick = (t) => {
      const g = window.frameGaps;
      g.longest = Math.max(g.longest, t - g.last);
      g.last = t;
      g.count++;
      if (g.on) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const result = await work();
  const gaps = await page.evaluate(() => {
    window.frameGaps.on = false;
    return window.frameGaps;
  });
  return { result, longest: gaps.longest, frames: gaps.count };
}

test('on a plain host (no isolation, no service worker) the build without threads plays, and the hint and the winnable mark search in slices between frames', async () => {
  const plain = await startServer(site, ['--no-isolation']);
  const context = await browser.newContext(DESKTOP);
  try {
    // A four-suit deal of the shipped table, from its start: the search takes many frames.
    const page = await openGame(context, plain.url + '?deal=' + FOUR_SUITS);
    const how = await page.evaluate(async () => ({
      isolated: self.crossOriginIsolated,
      shared: typeof SharedArrayBuffer,
      build: document.documentElement.dataset.spiderBuild,
      worker: !!(await navigator.serviceWorker.getRegistration()),
      scripts: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname),
    }));
    assert.equal(how.isolated, false);
    assert.equal(how.shared, 'undefined', 'no shared memory on such a page');
    assert.equal(how.build, 'slices');
    assert.equal(how.worker, false, 'the host has no service worker to add the headers');
    assert.ok(how.scripts.includes('/spider-st.wasm') && how.scripts.includes('/spider.data'), how.scripts.join(' '));
    assert.ok(!how.scripts.includes('/spider.wasm'), 'the threaded build is not downloaded');
    await closeHelp(page);
    await ok(page, 'wait 1');
    const measured = await longestFrameDuring(page, async () => {
      await ok(page, 'solver-hint');
      let state;
      for (const end = Date.now() + 60000; Date.now() < end;) {
        await page.waitForTimeout(50);
        state = await ok(page, 'state');
        if (!['idle', 'thinking'].includes(state.solverHint)) break;
      }
      return state;
    });
    const state = measured.result;
    assert.equal(state.solverHint, 'found', JSON.stringify({ hint: state.solverHint, move: state.solverMove }));
    assert.match(state.solverMove, /^(c\d#\d+>c\d|deal)$/);
    assert.ok(measured.frames >= 3, `the page kept drawing while the solver searched (${measured.frames} frames)`);
    assert.ok(measured.longest < 100, `the longest frame during the search: ${measured.longest.toFixed(1)} ms`);
    await shot(page, 'plain-host-hint');

    // The "still winnable?" mark, switched on (it is read as the table opens), is
    // answered in slices too.
    await ok(page, 'pref-set-int _WinnableMark 1');
    await storageSettled(page);
    await page.reload();
    await waitForTable(page);
    const mark = await longestFrameDuring(page, async () => {
      let state;
      for (const end = Date.now() + 60000; Date.now() < end;) {
        await page.waitForTimeout(50);
        state = await ok(page, 'state');
        if (!['off', 'checking'].includes(state.winnable)) break;
      }
      return state.winnable;
    });
    assert.equal(mark.result, 'winnable');
    assert.ok(mark.longest < 100, `the longest frame during the check: ${mark.longest.toFixed(1)} ms`);
  } finally {
    await context.close();
    await stopServer(plain);
  }
});

// ---- the online services through fetch: a WebDAV folder and an analytics host
// on the loopback interface, over https with a certificate made for the test
// (the game sends a backup and the analytics only over https; the browser of the
// test is told to take that certificate).

function makeCertificate() {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'spider-web-tls-'));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', path.join(dir, 'key.pem'),
    '-out', path.join(dir, 'cert.pem'), '-days', '2', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1'], { stdio: 'ignore' });
  const pair = { key: fs.readFileSync(path.join(dir, 'key.pem')), cert: fs.readFileSync(path.join(dir, 'cert.pem')) };
  fs.rmSync(dir, { recursive: true, force: true });
  return pair;
}

const DAV_USER = 'spider';
const DAV_PASSWORD = 'not-in-the-clear-7f3a';

// A WebDAV folder under /dav/ (MKCOL, PUT, GET, PROPFIND) with basic
// authentication, and an analytics host at /matomo.php; every request is
// recorded with its method, path, headers and body. CORS lets the page's site in.
function startServices(tls, secure = true) {
  const seen = [];
  const files = new Map();  // path -> body; folders end with '/'
  const handler = (req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      const cors = {
        'Access-Control-Allow-Origin': req.headers.origin || '*',
        'Access-Control-Allow-Methods': 'GET, PUT, POST, MKCOL, PROPFIND, OPTIONS',
        'Access-Control-Allow-Headers': 'Authorization, Content-Type, Depth',
        'Access-Control-Expose-Headers': 'ETag',
      };
      if (req.method === 'OPTIONS') {
        res.writeHead(204, cors);
        return res.end();
      }
      const url = new URL(req.url, 'https://127.0.0.1');
      seen.push({ method: req.method, path: url.pathname, query: url.search, headers: req.headers, body });
      const answer = (status, text = '', type = 'text/plain') => {
        res.writeHead(status, Object.assign({ 'Content-Type': type }, cors));
        res.end(text);
      };
      if (url.pathname === '/matomo.php') return answer(req.method === 'POST' ? 200 : 405, '{"status":"success"}');
      if (!url.pathname.startsWith('/dav/')) return answer(404);
      const expected = 'Basic ' + Buffer.from(DAV_USER + ':' + DAV_PASSWORD).toString('base64');
      if (req.headers.authorization !== expected) return answer(401);
      const p = url.pathname;
      const parentOf = (x) => x.replace(/[^/]+\/?$/, '');
      switch (req.method) {
        case 'MKCOL': {
          const folder = p.endsWith('/') ? p : p + '/';
          if (files.has(folder)) return answer(405);
          if (parentOf(folder) !== '/dav/' && !files.has(parentOf(folder))) return answer(409);
          files.set(folder, null);
          return answer(201);
        }
        case 'PUT':
          if (parentOf(p) !== '/dav/' && !files.has(parentOf(p))) return answer(409);
          files.set(p, body);
          return answer(201);
        case 'GET':
          return files.has(p) && files.get(p) !== null ? answer(200, files.get(p), 'application/json') : answer(404);
        case 'PROPFIND': {
          const folder = p.endsWith('/') ? p : p + '/';
          if (!files.has(p) && !files.has(folder) && p !== '/dav/') return answer(404);
          return answer(207, '<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"><d:response><d:href>' + p +
            '</d:href></d:response></d:multistatus>', 'application/xml');
        }
        default:
          return answer(405);
      }
    });
  };
  const service = secure ? require('node:https').createServer(tls, handler) : http.createServer(handler);
  return new Promise((resolve) => service.listen(0, '127.0.0.1', () => {
    const base = `${secure ? 'https' : 'http'}://127.0.0.1:${service.address().port}`;
    resolve({ service, seen, files, base });
  }));
}

// The page's build settings (assets/config/settings.json) as a build with these
// values would have them: written over the packed file before the game reads it.
function withBuildSettings(context, settings) {
  return context.addInitScript((values) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get() { return module; },
      set(m) {
        module = m;
        if (!m || m.spiderSettingsHooked) return;
        m.spiderSettingsHooked = true;
        const before = m.onRuntimeInitialized;
        m.onRuntimeInitialized = function () {
          const file = '/spider/assets/config/settings.json';
          const s = JSON.parse(m.FS.readFile(file, { encoding: 'utf8' }));
          m.FS.writeFile(file, JSON.stringify(Object.assign(s, values)));
          if (before) return before.apply(this, arguments);
        };
      },
    });
  }, settings);
}

async function until2(what, check, timeout = 20000) {
  const end = Date.now() + timeout;
  while (!check()) {
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Presses a button of the screen once it takes presses: the answers of the
// network come between the page's tasks, after a command's frames.
async function pressWhenReady(page, button) {
  for (const end = Date.now() + 20000; ;) {
    const answer = await command(page, 'button ' + button);
    if (answer.ok) return answer;
    if (!/greyed out/.test(answer.error) || Date.now() > end) assert.fail(`button ${button}: ${JSON.stringify(answer)}`);
    await page.waitForTimeout(100);
  }
}

test('the cloud backup goes to a WebDAV folder through fetch and comes back on a second device; an http address gets nothing', async () => {
  const tls = makeCertificate();
  const dav = await startServices(tls);
  const plainDav = await startServices(tls, false);
  const first = await browser.newContext(Object.assign({ ignoreHTTPSErrors: true }, DESKTOP));
  const second = await browser.newContext(Object.assign({ ignoreHTTPSErrors: true }, DESKTOP));
  try {
    let page = await openGame(first, server.url);
    await closeHelp(page);
    // Off by default, as on the desktop: no address, nothing asked.
    assert.equal((await command(page, 'pref-get _CloudData_Url')).value ?? '', '');
    await ok(page, 'pref-set-int _UserCloudDataIsEnabled 1');
    await ok(page, 'pref-set-str _CloudData_User ' + DAV_USER);
    await ok(page, 'pref-set-str _CloudData_Password ' + DAV_PASSWORD);
    // An address without TLS: the screen says so and nothing leaves the page.
    await ok(page, 'pref-set-str _CloudData_Url ' + plainDav.base + '/dav/');
    // The switch is read as the game starts.
    await storageSettled(page);
    await page.reload();
    await waitForTable(page);
    await ok(page, 'scene CloudUserData');
    await ok(page, 'wait 1');
    assert.deepEqual(plainDav.seen, [], 'nothing goes to an http address');
    await ok(page, 'scene Board');

    await ok(page, 'pref-set-str _CloudData_Url ' + dav.base + '/dav/');
    const id = (await ok(page, 'pref-get _Login_AnonymousId')).value;
    assert.match(id, /^[0-9a-f]{32}$/);
    await ok(page, 'scene CloudUserData');
    await until2('the look-up of the backup', () => dav.seen.some((r) => r.method === 'GET'));
    await pressWhenReady(page, 'btnSave');
    const folder = `/dav/${id}/`;
    await until2('both keys stored', () => dav.files.has(folder + 'userData.json') && dav.files.has(folder + 'userName.json'));
    await ok(page, 'wait 0.5');
    await shot(page, 'cloud-backup-saved');
    const asked = dav.seen.map((r) => `${r.method} ${r.path}`);
    assert.deepEqual(asked.filter((r) => !r.startsWith('GET')).sort(),
      [`MKCOL ${folder}`, `PUT ${folder}userData.json`, `PUT ${folder}userName.json`].sort(), asked.join('\n'));
    for (const r of dav.seen) {
      assert.equal(r.headers.authorization, 'Basic ' + Buffer.from(DAV_USER + ':' + DAV_PASSWORD).toString('base64'));
      // The password travels only in the Authorization header, over TLS.
      assert.ok(!r.path.includes(DAV_PASSWORD) && !r.query.includes(DAV_PASSWORD) && !r.body.includes(DAV_PASSWORD),
        `${r.method} ${r.path} carries the password`);
    }
    const put = dav.seen.find((r) => r.method === 'PUT' && r.path.endsWith('userData.json'));
    assert.match(put.headers['content-type'], /^application\/json/);
    const record = JSON.parse(put.body);
    assert.equal(record.userID, id);
    assert.match(record.StatisticsString, /\|/);

    // The record on the server is changed (another device played on): a second
    // device of the same player restores it, and its own next backup carries it.
    const pieces = record.StatisticsString.split('/');
    const fields = pieces[0].split('|');
    fields[2] = String(Number(fields[2]) + 42);
    pieces[0] = fields.join('|');
    const changed = pieces.join('/');
    dav.files.set(folder + 'userData.json', JSON.stringify(Object.assign({}, record, { StatisticsString: changed })));

    page = await openGame(second, server.url);
    await closeHelp(page);
    await ok(page, 'pref-set-int _UserCloudDataIsEnabled 1');
    await ok(page, 'pref-set-str _Login_AnonymousId ' + id);
    await ok(page, 'pref-set-str _CloudData_User ' + DAV_USER);
    await ok(page, 'pref-set-str _CloudData_Password ' + DAV_PASSWORD);
    await ok(page, 'pref-set-str _CloudData_Url ' + dav.base + '/dav/');
    await storageSettled(page);
    await page.reload();
    await waitForTable(page);
    const before = dav.seen.length;
    await ok(page, 'scene CloudUserData');
    await until2('the second device\'s look-up', () => dav.seen.slice(before).some((r) => r.method === 'GET'));
    await pressWhenReady(page, 'btnRestore');
    await ok(page, 'wait 0.5');
    await shot(page, 'cloud-backup-restored');
    const puts = () => dav.seen.filter((r) => r.method === 'PUT' && r.path.endsWith('userData.json')).length;
    await pressWhenReady(page, 'btnSave');
    await until2('the second device\'s backup', () => puts() === 2);
    const again = JSON.parse(dav.files.get(folder + 'userData.json'));
    assert.equal(again.StatisticsString, changed, 'the restored statistics are the second device\'s now');
  } finally {
    await first.close();
    await second.close();
    dav.service.close();
    plainDav.service.close();
  }
});

test('analytics batches go to the host through fetch once the player agrees, over https only', async () => {
  const tls = makeCertificate();
  const host = await startServices(tls);
  const plain = await startServices(tls, false);
  const run = async (address) => {
    const context = await browser.newContext(Object.assign({ ignoreHTTPSErrors: true }, DESKTOP));
    await withBuildSettings(context, { analyticsAddress: address, analyticsSiteId: '7', analyticsToken: 'tok-9c1e' });
    const page = await openGame(context, server.url);
    await closeHelp(page);
    return { context, page };
  };
  try {
    // An address without TLS: events wait, nothing is sent.
    let { context, page } = await run(plain.base + '/matomo.php');
    await ok(page, 'pref-set-int _AnalyticsConsent 1');
    await ok(page, 'scene Settings');
    await ok(page, 'wait 2');
    assert.deepEqual(plain.seen, [], 'nothing goes to an http address');
    await context.close();

    ({ context, page } = await run(host.base + '/matomo.php'));
    // Nothing leaves before the player has said yes.
    await ok(page, 'scene Settings');
    await ok(page, 'wait 2');
    assert.deepEqual(host.seen, [], 'nothing leaves before the yes');
    await ok(page, 'pref-set-int _AnalyticsConsent 1');
    await ok(page, 'scene Board');
    await until2('a batch', () => host.seen.some((r) => r.path === '/matomo.php'));
    const id = (await ok(page, 'pref-get _Login_AnonymousId')).value;
    await context.close();
    const batch = host.seen.find((r) => r.path === '/matomo.php');
    assert.equal(batch.method, 'POST');
    assert.equal(batch.query, '', 'nothing in the address');
    assert.match(batch.headers['content-type'], /^application\/json/);
    const body = JSON.parse(batch.body);
    assert.ok(Array.isArray(body.requests) && body.requests.length > 0, batch.body);
    assert.equal(body.token_auth, 'tok-9c1e', 'the token goes in the body');
    for (const q of body.requests) {
      const p = new URLSearchParams(q);
      assert.equal(p.get('idsite'), '7');
      assert.equal(p.get('rec'), '1');
      assert.match(p.get('_id'), /^[0-9a-f]{16}$/, 'the visitor is a hash of 16 hexadecimal digits');
      assert.ok(p.get('e_c') && p.get('e_a'), q);
    }
    assert.ok(!batch.body.includes(id), 'the player\'s identifier itself never leaves');
  } finally {
    host.service.close();
    plain.service.close();
  }
});
