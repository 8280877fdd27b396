// The game's files kept on the phone: the second visit and every visit offline start from here.
// web.sh writes the build's version and its files in; a new build is a new worker with a cache
// of its own name, and the old cache goes once the new one is whole. Anything else beside the
// game (another page of ours) goes to the network as it would without a worker.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = 'packwarden-' + kVersion;
const kScope = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => n.startsWith('packwarden-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(kScope)) return;
  const url = new URL(request.url);
  let name = url.href.slice(kScope.length).replace(/[?#].*$/, '');
  if (name === '') name = 'packwarden.html';
  if (!kFiles.includes(name)) return;
  // The page's address carries the game's options: one copy of the page answers them all.
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
