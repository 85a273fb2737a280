// SPDX-License-Identifier: MIT
// Keeps the site's files for a start without the network, and keeps each page
// on the build it came with. Every file but the pages and this worker is named
// by its content (web/site.cmake), so a page names the files of its own build
// alone, and a file once kept never changes: those are answered from the
// caches first, whichever build's cache holds them. A page is asked of the
// host first, so that a new visit gets the host's current build, and answered
// from the cache when the host fails: no network, or an answer that is not
// the file (a 404 or a 5xx while a host is redeployed). A redirect of a page
// is the host's answer too, and the browser follows it.
//
// What is kept is checked first: a file named by its content only when the
// SHA-256 of its bytes begins with the digits of its name, and a page only as
// HTML of this build. A host halfway through a deploy answers a missing file
// with its fallback page, or a page with another build's: such an answer is
// neither kept nor served as the file.
//
// A new worker keeps every page and what the testee's page (the first)
// loads. Another page's files, the curator's module above all, are kept once
// that page is used in this browser: when it loads them under the worker, or,
// for a new build, when a former build's cache holds that page's script. A
// testee's visit so carries nothing of the curator's.
//
// A tab whose test is under way names its build in its address
// ("?build=NAME"): its reloads get that build's page from its cache. A
// build's cache is kept while a tab of it is open, so a test ends on the
// build it began on. Each build's cache is named by the version, the bank's
// fingerprint and the build; a new worker fills its own and, as it takes
// over, removes those of builds no open tab runs.
const BUILD = '@BUILD@';
const CACHE = 'kervistest-@KERVISTEST_VERSION@-@BANK_FINGERPRINT@-@BUILD@';
const PAGES = [@SITE_PAGES@];
const FILES = [@SITE_FILES_KEPT@];
// What each page loads, its script first.
const PAGE_FILES = {
    @SITE_PAGE_FILES@,
};
// NAME.DIGITS.EXT: the digits begin the SHA-256 of the file's bytes.
const NAMED_BY_CONTENT = /@NAMED_BY_CONTENT@/;
const stemOf = (file) => file.replace(NAMED_BY_CONTENT, '');

const scope = new URL('./', self.location.href);
const buildOfCache = (name) => name.slice(name.lastIndexOf('-') + 1);

// The file a request names, relative to the worker's folder (the folder
// itself is its index.html), or null for one outside it.
function fileOf(url) {
    if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname))
        return null;
    const file = url.pathname.slice(scope.pathname.length);
    return file === '' ? 'index.html' : file;
}

const keyOf = (file) => new URL(file, scope).href;

const hex = (bytes) => [...new Uint8Array(bytes)].map((byte) => byte.toString(16).padStart(2, '0')).join('');

// Whether the host's answer is `file` itself: a file named by its content
// whose bytes match its name, a page of this build, anything else of its
// type. The answer is read from a copy, so that it can still be served.
async function isTheFile(file, answer) {
    if (!answer.ok)
        return false;
    const digits = file.match(NAMED_BY_CONTENT)?.[1];
    if (digits) {
        const digest = await crypto.subtle.digest('SHA-256', await answer.clone().arrayBuffer());
        return hex(digest).startsWith(digits);
    }
    const type = answer.headers.get('Content-Type') ?? '';
    if (PAGES.includes(file)) {
        return (
            /^text\/html\b/.test(type) &&
            (await answer.clone().text()).includes(`data-build="${BUILD}"`)
        );
    }
    return true;
}

async function keptIn(cacheName, file) {
    if (!(await caches.has(cacheName)))
        return undefined;
    return (await caches.open(cacheName)).match(keyOf(file));
}

// The file from any build's cache, this one's first.
async function keptAnywhere(file) {
    return (await keptIn(CACHE, file)) ?? caches.match(keyOf(file));
}

async function cacheOfBuild(build) {
    return (await caches.keys()).find((name) => name.startsWith('kervistest-') && buildOfCache(name) === build);
}

// A page as the host answers it, when that is a page (of any build: a new
// visit gets the host's current one) or a redirect, which the browser
// follows; else the kept one; the host's failure when nothing is kept.
async function hostFirst(request, file) {
    let answer;
    try {
        answer = await fetch(request);
        if (answer.type === 'opaqueredirect')
            return answer;
        if (answer.ok && /^text\/html\b/.test(answer.headers.get('Content-Type') ?? ''))
            return answer;
    } catch (failure) {
        answer = failure;
    }
    const kept = await keptAnywhere(file);
    if (kept)
        return kept;
    if (answer instanceof Response)
        return answer;
    throw answer;
}

// A file named by its content: the kept one, or the host's once it is the
// file, kept then if it is of this build. An answer that is not the file is
// a failure, as no answer is.
async function keptFirst(event, file) {
    const kept = await keptAnywhere(file);
    if (kept)
        return kept;
    const answer = await fetch(event.request);
    if (!(await isTheFile(file, answer)))
        return Response.error();
    if (FILES.includes(file)) {
        const copy = answer.clone();
        event.waitUntil(caches.open(CACHE).then((cache) => cache.put(keyOf(file), copy)));
    }
    return answer;
}

// Anything else of the folder: the host's answer, else the kept one.
async function other(request, file) {
    try {
        const answer = await fetch(request);
        if (answer.ok)
            return answer;
        return (await keptAnywhere(file)) ?? answer;
    } catch (failure) {
        const kept = await keptAnywhere(file);
        if (kept)
            return kept;
        throw failure;
    }
}

// A page: the build its address names, while that build is kept; otherwise
// the host's current one.
async function page(request, url, file) {
    const build = url.searchParams.get('build');
    if (build) {
        const name = await cacheOfBuild(build);
        const kept = name && (await keptIn(name, file));
        if (kept)
            return kept;
    }
    return hostFirst(request, file);
}

// The builds of the open tabs: each tab is asked, and one that does not
// answer within a second (a frozen one) counts by the build its address
// names, if any.
async function buildsOfOpenTabs() {
    const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    return Promise.all(
        windows.map(
            (client) =>
                new Promise((resolve) => {
                    const channel = new MessageChannel();
                    channel.port1.onmessage = (event) => resolve(event.data);
                    client.postMessage('kervistest-build', [channel.port2]);
                    setTimeout(() => resolve(new URL(client.url).searchParams.get('build')), 1000);
                }),
        ),
    );
}

// Removes the caches of the builds that neither this worker nor any open tab
// runs, but for the one before this: a tab of it may be reloading just now,
// and is no open tab while it does.
async function removeUnusedBuilds() {
    const used = new Set([BUILD, ...(await buildsOfOpenTabs())]);
    const names = await caches.keys();
    const before = names.filter((name) => name.startsWith('kervistest-') && name !== CACHE).at(-1);
    if (before)
        used.add(buildOfCache(before));
    await Promise.all(
        names
            .filter((name) => name.startsWith('kervistest-') && !used.has(buildOfCache(name)))
            .map((name) => caches.delete(name)),
    );
}

// The files a new worker keeps: every page, what the first page loads, and
// what each page loads that a former build's cache shows was used here.
async function filesToKeep() {
    const kept = new Set([...PAGES, ...PAGE_FILES[PAGES[0]]]);
    const formerStems = new Set();
    for (const name of await caches.keys()) {
        if (!name.startsWith('kervistest-') || name === CACHE)
            continue;
        for (const request of await (await caches.open(name)).keys()) {
            const file = fileOf(new URL(request.url));
            if (file && NAMED_BY_CONTENT.test(file))
                formerStems.add(stemOf(file));
        }
    }
    for (const files of Object.values(PAGE_FILES)) {
        if (formerStems.has(stemOf(files[0])))
            files.forEach((file) => kept.add(file));
    }
    return [...kept];
}

// Each file asked of the host ("no-cache": a copy in the browser's HTTP cache
// is taken only once the host confirms it current) and checked; one that is
// not the file fails the install, and the next visit tries again.
async function keepAll(files) {
    const answers = await Promise.all(
        files.map(async (file) => {
            const answer = await fetch(new Request(file, { cache: 'no-cache' }));
            if (!(await isTheFile(file, answer)))
                throw new Error(`${file}: the host's answer is not the file`);
            return [file, answer];
        }),
    );
    const cache = await caches.open(CACHE);
    await Promise.all(answers.map(([file, answer]) => cache.put(keyOf(file), answer)));
}

self.addEventListener('install', (event) => {
    event.waitUntil(
        filesToKeep()
            .then(keepAll)
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim().then(removeUnusedBuilds));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const url = new URL(request.url);
    const file = request.method === 'GET' ? fileOf(url) : null;
    if (file === null || file === 'sw.js')
        return;
    if (request.mode === 'navigate' || PAGES.includes(file))
        event.respondWith(page(request, url, file));
    else if (NAMED_BY_CONTENT.test(file))
        event.respondWith(keptFirst(event, file));
    else
        event.respondWith(other(request, file));
});
