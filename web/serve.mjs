// SPDX-License-Identifier: MIT
// A static host for the site, as docs/web.md asks of any host: the right
// types (application/wasm for the module), compression, and the headers a
// meta tag cannot set. Serves one folder on the loopback address only.
//
//   node web/serve.mjs FOLDER [PORT]    prints http://127.0.0.1:PORT/ (PORT 0: any free one)
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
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
// has no meta tag of its own. no-cache makes every load ask the host, so an
// update (the service worker's first) is seen at once.
const HEADERS = {
    'X-Frame-Options': 'DENY',
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cache-Control': 'no-cache',
};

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
            response.writeHead(status, { ...HEADERS, ...policy, 'Content-Type': 'text/plain; charset=utf-8' });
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

// Listens on 127.0.0.1:port and gives the site's address.
export function listen(server, port = 0) {
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(`http://127.0.0.1:${server.address().port}/`));
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port = '0'] = process.argv.slice(2);
    if (!folder) {
        console.error('usage: node web/serve.mjs FOLDER [PORT]');
        process.exit(2);
    }
    const address = await listen(createSiteServer(folder), Number(port));
    console.log(address);
}
