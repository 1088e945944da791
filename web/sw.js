// The page's service worker: it keeps this build's files, so the next visit plays without a
// network and the page can be installed. The build writes the version (a hash of the files,
// web/stamp-worker.cmake) and the list below. A new build is a new cache; the new worker takes
// over once no page of the old build is open (a page never mixes two builds' files), and then
// drops the old cache. vysl.txt, the game's table beside the page, comes from the network
// whenever there is one, and from its last copy without.
'use strict';

const Version = '@PAGE_VERSION@';
const Files = ['@PAGE_FILES@'];
const CacheName = 'korval-' + Version;
const Table = 'vysl.txt';

const inScope = (name) => new URL(name, self.registration.scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    // From the network, not from the browser's HTTP cache: these are this build's files.
    await cache.addAll(['./', ...Files].map((name) => new Request(name, { cache: 'reload' })));
    // A page may go without its table (the game then reports it): no reason to fail.
    try {
      await cache.add(new Request(Table, { cache: 'reload' }));
    } catch {
      // the next fetch of the table keeps it, if there is one
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // The table is not part of a build: the newest copy goes on into the new cache.
    const cache = await caches.open(CacheName);
    for (const name of await caches.keys()) {
      if (name === CacheName || !name.startsWith('korval-')) continue;
      if (!(await cache.match(Table))) {
        const table = await (await caches.open(name)).match(Table);
        if (table) await cache.put(Table, table);
      }
      await caches.delete(name);
    }
  })());
});

// Puts back what this build's cache has lost (site data cleared while the page stayed
// installed), so that the next visit without a network still plays: at every online visit,
// after the page is served. Only while the server still has this build: a newer build's files
// would mix two builds in one cache, and its own worker fills its own.
async function refill() {
  const cache = await caches.open(CacheName);
  const missing = [];
  for (const name of ['./', ...Files, Table])
    if (!(await cache.match(inScope(name)))) missing.push(name);
  if (missing.length === 0) return;
  try {
    const served = await fetch(self.location.href, { cache: 'no-store' });
    if (!served.ok || !(await served.text()).includes(`const Version = '${Version}';`)) return;
    for (const name of missing) {
      const reply = await fetch(new Request(name, { cache: 'reload' }));
      if (reply.ok) await cache.put(inScope(name), reply);
    }
  } catch {
    // offline, or the server went: the next online visit tries again
  }
}

async function fromNetworkFirst(request) {
  const cache = await caches.open(CacheName);
  try {
    const reply = await fetch(request);
    if (reply.ok) await cache.put(inScope(Table), reply.clone());
    return reply;
  } catch (err) {
    const kept = await cache.match(inScope(Table));
    if (kept) return kept;
    throw err;
  }
}

async function fromCacheFirst(request) {
  const cache = await caches.open(CacheName);
  // The page's own query (?seed=N) does not make it another page.
  const kept = await cache.match(request, { ignoreSearch: true });
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (url.pathname === new URL(inScope(Table)).pathname) event.respondWith(fromNetworkFirst(request));
  else event.respondWith(fromCacheFirst(request));
  if (request.mode === 'navigate') event.waitUntil(refill());
});
