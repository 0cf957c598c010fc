// SPDX-FileCopyrightText: 2026 The hollomer developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's service worker: keeps every file of the page (the build writes their list and a
// version made of their contents below), so that after a first visit the demo plays with the
// network off, and a browser can install it as an app. A new version replaces the old at once.
'use strict';
const version = '@VERSION@';
const files = @FILES@;
// General MIDI's synthesizer and soundfont: kept once the page has fetched them (a run that
// plays General MIDI), not before.
const onDemand = @ON_DEMAND@;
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
// anything else, and a file not kept, from the network (General MIDI's kept as they come).
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const kept = request.mode === 'navigate' ? './' : request;
  const keep = onDemand.includes(new URL(request.url).pathname.split('/').pop());
  event.respondWith(caches.open(cacheName).then(async (cache) => {
    const hit = await cache.match(kept, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (keep && response.ok) cache.put(request, response.clone()).catch(() => {});
    return response;
  }));
});
