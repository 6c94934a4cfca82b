// The page's service worker: one cache per build, filled whole before the build is used, so the
// game starts offline after one visit and never runs one build's js with another's wasm.
// The build tools stamp BUILD (a hash of the page's files) and FILES (what the page is made of).
'use strict';
const BUILD = 'rb-web-build:0000000000000000';
const FILES = [];
const PREFIX = 'roadbrawl-';
const CACHE = PREFIX + BUILD.slice(BUILD.indexOf(':') + 1);
const SETTINGS = 'settings.json';

// A new build downloads in the background while the page plays the one it started with. The files
// are revalidated with the server (no-cache), so a first visit reuses what the page itself just
// downloaded and a new build is never mixed with copies the browser kept of the old one. Once
// complete it takes over at once: pages already running keep their own build (see fetch).
// The atlas pages come in two packages, one for each size of art, and a page fetches the one its
// view draws: a build keeps the one its page registered the worker with (sw.js?art=half), those
// this device kept for earlier builds, and any other the moment a page fetches it.
const ART_PACKAGE = /^roadbrawl_(full|half)\.(js|data)$/;
function artKept() {
  const art = new URL(self.location).searchParams.get('art') || 'full';
  const kept = new Set(['roadbrawl_' + art + '.js', 'roadbrawl_' + art + '.data']);
  return caches.keys().then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX)).map((n) =>
    caches.open(n).then((c) => c.keys()).then((requests) => requests.forEach((r) => {
      const name = new URL(r.url).pathname.split('/').pop();
      if (ART_PACKAGE.test(name)) kept.add(name);
    }))))).then(() => kept);
}

self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([caches.open(CACHE), artKept()])
    .then(([cache, kept]) => Promise.all(FILES.filter((f) => !ART_PACKAGE.test(f) || kept.has(f)).map((f) => fetch(new Request(asked(f), { cache: 'no-cache' })).then((response) => {
      if (!response.ok) throw new Error(f + ': the server answered ' + response.status);
      return cache.put(f, response);
    }))))
    .then(() => self.skipWaiting()));
});

// The names the page itself asks for (the game's files carry the build id), so the browser's
// copies of what it just downloaded are reused.
function asked(file) { return /\.(js|wasm|data)$/.test(file) ? file + '?' + CACHE.slice(PREFIX.length) : file; }

self.addEventListener('activate', (event) => { event.waitUntil(self.clients.claim()); });

// A start of the page gets the newest build; the files it then asks for name its build (file?BUILD)
// and come from that build's cache. Any other request (the promotion server, other sites) goes to
// the network as it would without a worker, and fails the same way.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate') {
    if (name === '') name = 'index.html';
    // A new start: caches of earlier builds are no longer needed.
    if (name === 'index.html') event.waitUntil(dropOtherBuilds());
  }
  if (name === SETTINGS) {
    event.respondWith(settings(request));
    return;
  }
  if (!FILES.includes(name)) return;
  const asked = /^\?([0-9a-f]{16})$/.exec(url.search);
  const cacheName = asked ? PREFIX + asked[1] : CACHE;
  event.respondWith(caches.has(cacheName).then((kept) => {
    if (!kept) return fetch(request);
    return caches.open(cacheName).then((cache) => cache.match(name).then((hit) => hit || fetch(request).then((response) => {
      // An art package this build's cache lacks is kept once fetched, for offline starts.
      if (response.ok && ART_PACKAGE.test(name)) cache.put(name, response.clone());
      return response;
    })));
  }));
});

function dropOtherBuilds() {
  return caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))));
}

// The deployment's settings belong to the server, not the build: the network's copy when it
// answers, else the one kept from the last time it did (offline).
function settings(request) {
  return caches.open(CACHE).then((cache) => fetch(request).then((response) => {
    if (response.ok) cache.put(SETTINGS, response.clone());
    else if (response.status === 404) cache.delete(SETTINGS);
    return response;
  }, (offline) => cache.match(SETTINGS).then((kept) => kept || Promise.reject(offline))));
}
