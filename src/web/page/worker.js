// Keeps the site for play without a network. Every request goes to the network first, revalidated
// (a new version of the site is played from the next start on), and what comes back is kept; only
// when the network fails is the kept copy served. The page keeps the files of its first start
// itself (page.js), from the browser's cache: a worker's own fetch goes to the network in some
// engines, and the game would be fetched twice.
'use strict';

const keep = 'tegulon-site';

self.addEventListener('install', (event) => event.waitUntil(self.skipWaiting()));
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
