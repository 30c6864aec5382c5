// The game's service worker: keeps every file of one build in a cache named
// after the build, so the game starts and plays with no network after the first
// visit. A new build is a new cache: it is filled whole before it takes over,
// then the old one is deleted. Every answer it gives carries the headers that
// make the page cross-origin isolated (the game's threads need them).
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'spider-' + VERSION;
const FILES = @FILES@;
// The build without threads: kept once a page has fetched it (a page the worker
// answers is isolated and takes the threaded build).
const LATER = @LATER@;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Asked again of the server, which answers "not modified" for what the
      // page has just loaded: a first visit downloads each file once.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('spider-') && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === 'opaque') return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // The online services and anything of another site go to the network as they are.
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    // The page with its ?deal= or ?script= is the page. (Looked up by name, not
    // opened: a worker on its way out must not make its old cache again.)
    const kept = await caches.match(request, { cacheName: CACHE, ignoreSearch: request.mode === 'navigate' });
    if (kept) return isolated(kept);
    try {
      const response = await fetch(request);
      if (response.ok && LATER.includes(url.pathname.split('/').pop())) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy)).catch(() => {});
      }
      return isolated(response);
    } catch (err) {
      return Response.error();
    }
  })());
});
