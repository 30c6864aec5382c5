// The page's side of the game (linked before the module's own code, inside its
// scope): where the files are, the player's data folder on IndexedDB, the deal
// and script named in the address, the automation entry, and the page's events
// the game must hear even when no frame runs.
//
//   ?deal=ID      opens that deal, as `spider --deal ID` does
//   ?script=PATH  fetches an automation script from this site and runs it line by
//                 line, writing each answer to the console as `spider: {json}`
//   window.spiderCommand(line) -> Promise of the command's JSON answer
'use strict';

(function () {
  const params = new URLSearchParams(self.location ? self.location.search : '');
  if (typeof window === 'undefined') return; // the solver's and the store's workers

  Module.arguments = Module.arguments || [];
  const deal = params.get('deal');
  if (deal) Module.arguments.push('--deal', deal);
  const seed = params.get('seed');
  if (seed) Module.arguments.push('--seed', seed);

  let scriptLines = null;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.SPIDER_ASSET_DIR = '/spider/assets';
    ENV.SPIDER_GENERATED_DIR = '/spider/generated';
    // The player's data folder lives in IndexedDB: read back before the game starts.
    FS.mkdir('/spider-data');
    FS.mount(IDBFS, {}, '/spider-data');
    addRunDependency('spider-storage');
    FS.syncfs(true, function (err) {
      if (err) console.warn('spider: the saved game could not be read from the browser storage:', err);
      removeRunDependency('spider-storage');
    });
    const script = params.get('script');
    if (script) {
      addRunDependency('spider-script');
      fetch(new URL(script, self.location.href), { cache: 'no-store' })
        .then((r) => {
          if (!r.ok) throw new Error('HTTP ' + r.status);
          return r.text();
        })
        .then((text) => { scriptLines = text.split(/\r?\n/); })
        .catch((err) => console.error('spider: cannot fetch the script ' + script + ': ' + err.message))
        .finally(() => removeRunDependency('spider-script'));
    }
  });

  // ---- the browser's storage: one copy at a time, and one more if asked meanwhile
  let syncing = false;
  let syncAgain = false;
  const syncWaiters = [];
  Module.spiderSyncStorage = function () {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('spider: the game could not be saved to the browser storage:', err);
      if (syncAgain) {
        syncAgain = false;
        Module.spiderSyncStorage();
      } else {
        while (syncWaiters.length) syncWaiters.shift()();
      }
    });
  };
  // Resolves once every copy asked for so far has reached IndexedDB.
  Module.spiderStorageSettled = function () {
    if (!syncing) return Promise.resolve();
    return new Promise((resolve) => syncWaiters.push(resolve));
  };

  // ---- the automation entry
  let ready = false;
  let nextId = 1;
  const waiting = new Map();
  const early = [];
  window.spiderScreenshots = {};
  Module.spiderAnswer = function (id, text) {
    const resolve = waiting.get(id);
    waiting.delete(id);
    if (resolve) resolve(text ? JSON.parse(text) : null);
  };
  function send(id, line) {
    Module.ccall('spider_web_command', null, ['number', 'string'], [id, line]);
  }
  window.spiderCommand = function (line) {
    return new Promise(function (resolve) {
      const id = nextId++;
      waiting.set(id, resolve);
      if (ready) send(id, String(line));
      else early.push([id, String(line)]);
    });
  };
  // A screenshot's picture stays with the page (window.spiderScreenshots[PATH]);
  // the console gets its answer without it.
  function printable(answer, line) {
    if (answer && answer.png) {
      const path = line.trim().replace(/^screenshot\s+/, '');
      window.spiderScreenshots[path] = answer.png;
      const copy = Object.assign({}, answer);
      copy.png = answer.png.length + ' characters';
      return copy;
    }
    return answer;
  }

  Module.spiderReady = function () {
    ready = true;
    // The deal of the link is open now: the address drops it, so that a reload
    // resumes the game where it is instead of dealing it again.
    if (deal && self.history && history.replaceState) {
      params.delete('deal');
      const rest = params.toString();
      history.replaceState(history.state, '', location.pathname + (rest ? '?' + rest : '') + location.hash);
    }
    document.documentElement.dataset.spider = 'ready';
    for (const item of early.splice(0)) send(item[0], item[1]);
    if (Module.spiderStarted) Module.spiderStarted();
    if (scriptLines) {
      const lines = scriptLines;
      (async function () {
        for (const line of lines) {
          if (!line.trim() || line.trim().startsWith('#')) continue;
          const answer = await window.spiderCommand(line);
          console.log('spider: ' + JSON.stringify(printable(answer, line)));
        }
        console.log('spider: script done');
      })();
    }
  };
  // Where a card of the table is on the page, in CSS pixels ({x, y}), or null:
  // for tests and benchmarks that touch the page as a hand would.
  window.spiderCardPoint = function (pile, index) {
    if (!ready) return null;
    const out = Module._malloc(8);
    const ok = Module.ccall('spider_web_card_point', 'number', ['string', 'number', 'number'], [pile, index, out]);
    const fx = HEAPF32[out >> 2], fy = HEAPF32[(out >> 2) + 1];
    Module._free(out);
    if (!ok) return null;
    const box = Module.canvas.getBoundingClientRect();
    return { x: box.left + fx * box.width, y: box.top + fy * box.height };
  };

  Module.spiderFailed = function (message) {
    document.documentElement.dataset.spider = 'failed';
    if (Module.spiderShowError) Module.spiderShowError(message);
  };

  // ---- the phone's keyboard: a field of the page's own stands in for the game's
  // text field while it has the typing focus after a touch (a keyboard of the
  // desktop goes to the game as keys, as ever).
  let lastPointer = 'mouse';
  window.addEventListener('pointerdown', (e) => { lastPointer = e.pointerType; }, { capture: true, passive: true });
  let keys = null;
  function keyField() {
    if (keys) return keys;
    keys = document.createElement('input');
    keys.type = 'text';
    keys.id = 'spider-keys';
    keys.autocomplete = 'off';
    keys.setAttribute('autocapitalize', 'off');
    keys.setAttribute('autocorrect', 'off');
    keys.spellcheck = false;
    keys.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
      'font-size:16px;pointer-events:none;';
    keys.addEventListener('beforeinput', (e) => {
      if (e.inputType === 'deleteContentBackward') {
        Module.ccall('spider_web_text', null, ['string'], ['\b']);
        e.preventDefault();
      } else if (e.inputType === 'insertLineBreak') {
        Module._spider_web_submit();
        e.preventDefault();
      }
    });
    keys.addEventListener('input', () => {
      if (keys.value) Module.ccall('spider_web_text', null, ['string'], [keys.value]);
      keys.value = '';
    });
    keys.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        Module._spider_web_submit();
        e.preventDefault();
      }
      e.stopPropagation();  // the game hears this typing through the field alone
    });
    keys.addEventListener('keypress', (e) => e.stopPropagation());
    keys.addEventListener('keyup', (e) => e.stopPropagation());
    document.body.appendChild(keys);
    return keys;
  }
  Module.spiderTextField = function (focused, digits) {
    if (focused && lastPointer === 'touch') {
      const k = keyField();
      k.inputMode = digits ? 'numeric' : 'text';
      k.value = '';
      k.focus({ preventScroll: true });
    } else if (!focused && keys && document.activeElement === keys) {
      keys.blur();
    }
  };

  // ---- the page's events
  const wake = () => { if (ready) Module._spider_web_wake(); };
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'touchstart', 'touchmove', 'touchend',
    'keydown', 'keyup', 'wheel', 'resize', 'orientationchange', 'focus']) {
    window.addEventListener(type, wake, { passive: true, capture: true });
  }
  // Hidden, the page gets no more frames and may be ended without a word: the game
  // saves now, and its folder goes to IndexedDB.
  const hide = (hidden) => {
    if (!ready) return;
    Module._spider_web_flush(hidden ? 1 : 0);
    if (hidden) Module.spiderSyncStorage();
  };
  document.addEventListener('visibilitychange', () => hide(document.hidden));
  window.addEventListener('pagehide', () => hide(true));
})();
