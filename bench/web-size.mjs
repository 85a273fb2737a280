// SPDX-License-Identifier: MIT
// The site's sizes: every file of build/web as it is and with Brotli (as a
// host compresses it), and what each page asks for before it can be used
// (the page, the files it names and its module). Reports; fails on none.
//
//   node bench/web-size.mjs [SITE]
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const site = process.argv[2] ?? path.join(root, 'build/web');
const brotli = (bytes) =>
    brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

const sizes = new Map();
for (const file of readdirSync(site).sort()) {
    const bytes = readFileSync(path.join(site, file));
    sizes.set(file, { raw: bytes.length, brotli: brotli(bytes) });
}
console.log('file                                   bytes    Brotli');
for (const [file, { raw, brotli: compressed }] of sizes)
    console.log(`${file.padEnd(36)} ${String(raw).padStart(8)} ${String(compressed).padStart(9)}`);

// A page's own load: itself, what it names, and the module its script names
// with that module's .wasm. The service worker, once set up, keeps every
// file of the site.
for (const page of [...sizes.keys()].filter((file) => file.endsWith('.html'))) {
    const named = new Set([page]);
    const pending = [page];
    while (pending.length > 0) {
        const text = readFileSync(path.join(site, pending.pop()), 'latin1');
        for (const file of sizes.keys()) {
            if (file !== 'sw.js' && !named.has(file) && text.includes(file)) {
                named.add(file);
                pending.push(file);
            }
        }
    }
    const total = [...named].reduce((sum, file) => sum + sizes.get(file).brotli, 0);
    console.log(`${page}: ${named.size} files, ${total} bytes with Brotli (${[...named].join(', ')})`);
}
const all = [...sizes.values()].reduce((sum, { brotli: compressed }) => sum + compressed, 0);
console.log(`the whole site, which the service worker keeps: ${sizes.size} files, ${all} bytes with Brotli`);
