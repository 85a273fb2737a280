// SPDX-License-Identifier: MIT
// A static host for the site, as docs/web.md asks of any host: the types,
// the compression and the headers of its tables. Serves one folder, on the
// loopback address unless asked to listen on the network.
//
//   node web/serve.mjs [--network] FOLDER [PORT]    prints http://127.0.0.1:PORT/ (PORT 0: any free one)
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.json': 'application/json',
};

// What a meta tag cannot do: frame-ancestors works only as a header. The
// page's own policy goes out as a header too, for the service worker, which
// has no meta tag of its own.
const HEADERS = {
    'X-Frame-Options': 'DENY',
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Cross-Origin-Opener-Policy': 'same-origin',
};

// A file named by its content never changes and may be kept for good; every
// other one (a page, the service worker, the lists of builds) is asked of the
// host at each load, so that an update is seen at once.
const NAMED_BY_CONTENT = /\.[0-9a-f]{8}\.[a-z]+$/;
const cacheControl = (file) => (NAMED_BY_CONTENT.test(file) ? 'max-age=31536000, immutable' : 'no-cache');

// The Content-Security-Policy of the folder's index.html, with frame-ancestors.
async function contentSecurityPolicy(root) {
    const page = await readFile(path.join(root, 'index.html'), 'utf8').catch(() => '');
    const meta = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/);
    return [meta?.[1], "frame-ancestors 'none'"].filter(Boolean).join('; ');
}

const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.svg', '.json']);

// The file's bytes and their compressed forms, kept while the file is unchanged.
const cache = new Map();

async function load(file) {
    const info = await stat(file);
    if (!info.isFile())
        return null;
    const known = cache.get(file);
    if (known && known.mtimeMs === info.mtimeMs && known.size === info.size)
        return known;
    const bytes = await readFile(file);
    const entry = {
        mtimeMs: info.mtimeMs,
        size: info.size,
        identity: bytes,
        etag: `"${createHash('sha256').update(bytes).digest('hex').slice(0, 16)}"`,
    };
    if (COMPRESSIBLE.has(path.extname(file))) {
        entry.br = zlib.brotliCompressSync(bytes, {
            params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 },
        });
        entry.gzip = zlib.gzipSync(bytes, { level: 9 });
    }
    cache.set(file, entry);
    return entry;
}

function encodingFor(request, entry) {
    const accepted = request.headers['accept-encoding'] ?? '';
    if (entry.br && /\bbr\b/.test(accepted))
        return 'br';
    if (entry.gzip && /\bgzip\b/.test(accepted))
        return 'gzip';
    return 'identity';
}

// The file a request names inside `root`, or null for one outside it.
function fileFor(root, url) {
    let pathname;
    try {
        pathname = decodeURIComponent(new URL(url, 'http://host').pathname);
    } catch {
        return null;
    }
    if (pathname.includes('\0'))
        return null;
    if (pathname.endsWith('/'))
        pathname += 'index.html';
    const file = path.resolve(root, `.${path.posix.normalize(pathname)}`);
    return file.startsWith(root + path.sep) ? file : null;
}

export function createSiteServer(folder) {
    const root = path.resolve(folder);
    return http.createServer(async (request, response) => {
        const policy = { 'Content-Security-Policy': await contentSecurityPolicy(root) };
        const send = (status, text) => {
            response.writeHead(status, {
                ...HEADERS,
                ...policy,
                'Cache-Control': 'no-cache',
                'Content-Type': 'text/plain; charset=utf-8',
            });
            response.end(request.method === 'HEAD' ? undefined : text);
        };
        if (request.method !== 'GET' && request.method !== 'HEAD')
            return send(405, 'Method Not Allowed\n');
        const file = fileFor(root, request.url);
        const entry = file && (await load(file).catch(() => null));
        if (!entry)
            return send(404, 'Not Found\n');
        const headers = {
            ...HEADERS,
            ...policy,
            'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
            'Cache-Control': cacheControl(file),
            ETag: entry.etag,
            Vary: 'Accept-Encoding',
        };
        for (const [name, value] of Object.entries(headers))
            response.setHeader(name, value);
        if (request.headers['if-none-match'] === entry.etag) {
            response.writeHead(304);
            return response.end();
        }
        const encoding = encodingFor(request, entry);
        const body = entry[encoding];
        if (encoding !== 'identity')
            response.setHeader('Content-Encoding', encoding);
        response.setHeader('Content-Length', body.length);
        response.writeHead(200);
        response.end(request.method === 'HEAD' ? undefined : body);
    });
}

// Listens on `port` of the loopback address, or of every address with
// `network`, and gives the site's address on the loopback one.
export function listen(server, port = 0, { network = false } = {}) {
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, network ? '0.0.0.0' : '127.0.0.1', () =>
            resolve(`http://127.0.0.1:${server.address().port}/`),
        );
    });
}

// The site's addresses on this machine's networks, for a phone beside it.
function networkAddresses(port) {
    return Object.values(networkInterfaces())
        .flat()
        .filter((address) => address.family === 'IPv4' && !address.internal)
        .map((address) => `http://${address.address}:${port}/`);
}

// What a failed listen means, in one line.
function listenFailure(failure, port) {
    if (failure.code === 'EADDRINUSE')
        return `Port ${port} is taken by another program; choose another, or any free one: scripts/serve-web 0`;
    if (failure.code === 'EACCES')
        return `Port ${port} needs the system's rights; choose one from 1024 up, or any free one: scripts/serve-web 0`;
    return `Cannot listen on port ${port}: ${failure.message}`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const network = args[0] === '--network';
    const [folder, portText = '0'] = network ? args.slice(1) : args;
    const port = Number(portText);
    if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
        console.error('usage: node web/serve.mjs [--network] FOLDER [PORT]');
        process.exit(2);
    }
    let address;
    try {
        address = await listen(createSiteServer(folder), port, { network });
    } catch (failure) {
        console.error(listenFailure(failure, port));
        process.exit(1);
    }
    console.log(address);
    if (network) {
        const port = new URL(address).port;
        const others = networkAddresses(port);
        console.log(
            `Listening on the network too, for anyone on it: ${others.join(' ') || `port ${port} of this machine`}`,
        );
        console.log(
            'Over plain HTTP off this machine the page runs without its service worker (no start without the network) and may not copy to the clipboard.',
        );
    }
}
