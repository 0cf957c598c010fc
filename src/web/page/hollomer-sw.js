// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: keeps every file of the page (the build writes their list and a
// version made of their contents below), so that after a first visit the demo plays with the
// network off, and a browser can install it as an app. A new version replaces the old at once.
'use strict';
const version = '@VERSION@';
const files = @FILES@;
const cacheName = `hollomer-${version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('hollomer-') && n !== cacheName).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page's address with its words is the page itself);
// anything else, and a file not kept, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const kept = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(kept, { ignoreSearch: true }))
    .then((response) => response ?? fetch(request)));
});
