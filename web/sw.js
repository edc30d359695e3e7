// The game's offline copy. After the first visit every file the game starts
// from is in this worker's cache: the code, data and icons under names that
// change with their content (so a cached one never goes stale), and the page,
// which is asked of the network first and taken from the cache only when the
// network does not answer. The saves are in IndexedDB, not here.
// web/package.py fills in the file list and the version.
const FILES = /*FILES*/[];
const CACHE = 'curbside-' + /*VERSION*/'';
// A network that neither answers nor fails (a weak signal) is given this long
// before the cached page is shown instead.
const PAGE_WAIT_MS = 3000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('curbside-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

function pageFromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the network is slow')), PAGE_WAIT_MS);
    fetch(request).then((response) => {
      clearTimeout(timer);
      if (!response.ok) { reject(new Error(String(response.status))); return; }
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put('./', copy));
      resolve(response);
    }, (e) => { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' || path === '' || path === 'index.html') {
    event.respondWith(pageFromNetwork(request).catch(() =>
      caches.open(CACHE).then((cache) => cache.match('./')).then((hit) => hit || Response.error())));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
