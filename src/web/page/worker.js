// Keeps the site for play without a network. Every request goes to the network first, revalidated
// (a new version of the site is played from the next start on), and what comes back is kept; only
// when the network fails is the kept copy served. Installing takes the files the first load has
// just fetched from the browser's cache, so the game is not fetched a second time.
'use strict';

const keep = 'tegulon-site';
const files = ['./', 'index.html', 'page.css', 'page.js', 'tegulon.js', 'tegulon.wasm',
               'tegulon.webmanifest', 'tegulon.png', 'icons/tegulon-128.png', 'icons/tegulon-256.png',
               'fonts/DejaVuSansCondensed.woff2', 'fonts/DejaVuSans.woff2'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(keep);
    await Promise.all(files.map(async (file) => {
      if (await cache.match(file)) return;
      const response = await fetch(file, {cache: 'force-cache'});
      if (response.ok) await cache.put(file, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(keep);
    try {
      // (A page's own request cannot be copied with options: its address is fetched instead.)
      const response = request.mode === 'navigate'
        ? await fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'})
        : await fetch(request, {cache: 'no-cache'});
      // Kept while it is handed on: the game compiles as it comes.
      if (response.ok) event.waitUntil(cache.put(request, response.clone()));
      return response;
    } catch (offline) {
      // The page's address carries its edition (?edition=1): the page is the same file.
      const kept = await cache.match(request, {ignoreSearch: true});
      if (kept) return kept;
      throw offline;
    }
  })());
});
