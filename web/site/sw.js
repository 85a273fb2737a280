// SPDX-License-Identifier: MIT
// Keeps the site's files for a start without the network. The cache is named
// by the version and the question bank's fingerprint, so a new bank is a new
// service worker: it fills a cache of its own and removes the old one. The
// network comes first, the cache only when the network fails, so a page online
// is always the host's current one and never an older bank from the cache.
// The files are asked of the host when the cache is filled ("no-cache"): a copy
// in the browser's HTTP cache is taken only once the host confirms it current.
const CACHE = 'kervistest-@KERVISTEST_VERSION@-@BANK_FINGERPRINT@';
const FILES = ['./', @SITE_FILES_KEPT@];

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) =>
                Promise.all(
                    names
                        .filter((name) => name.startsWith('kervistest-') && name !== CACHE)
                        .map((name) => caches.delete(name)),
                ),
            )
            .then(() => self.clients.claim()),
    );
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(
        fetch(request).catch(() =>
            caches
                .open(CACHE)
                .then((cache) => cache.match(request, { ignoreSearch: true }))
                .then((cached) => cached ?? Response.error()),
        ),
    );
});
