// SPDX-License-Identifier: MIT
// The hosting configuration on real servers: Debian's nginx under
// web/hosting/nginx.conf, an instance of its own, and web/serve.mjs, each
// serving a folder that scripts/publish-web filled with the build and an
// update of its bank. Every file goes out with the type and the headers of
// docs/web.md's tables, compressed, its bytes unchanged; a whole test runs
// through nginx in Chromium and Firefox ESR; and scripts/serve-web says a
// taken port in one line and listens on the network only when asked.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import zlib from 'node:zlib';
import { publish } from '../../web/publish.mjs';
import { createSiteServer, listen } from '../../web/serve.mjs';
import {
    BROWSERS,
    ROOT,
    SITE,
    launch,
    layOutUpdatedSite,
    pressThroughTest,
    settled,
    text,
    untilServiceWorkerControls,
    watch,
} from './harness.mjs';
import { startNginx } from './nginx.mjs';

const NAMED_BY_CONTENT = /\.[0-9a-f]{8}\.[a-z]+$/;

// docs/web.md's two tables: the type of each file's ending, and each
// header's value for the files it names.
function docsTables() {
    const docs = readFileSync(path.join(ROOT, 'docs/web.md'), 'utf8');
    const types = new Map();
    for (const [, ending, cell] of docs.matchAll(/^ *\| `(\.[a-z]+)` \| ([^|]+) \|$/gm))
        types.set(ending, [...cell.matchAll(/`([^`]+)`/g)].map((match) => match[1]));
    const headers = [];
    for (const [, name, files, value] of docs.matchAll(/^\| `([A-Za-z-]+)` \| ([^|]+) \| `([^`]+)` \|/gm)) {
        const named = files.includes('named by their content');
        headers.push({ name, value, applies: (file) => files.trim() === 'every file' || NAMED_BY_CONTENT.test(file) === named });
    }
    return { types, headers };
}
const tables = docsTables();

test("docs/web.md's tables name every type of the site and the pages' own policy", () => {
    const endings = new Set(readdirSync(SITE).map((file) => path.extname(file)));
    assert.deepEqual([...endings].sort(), [...tables.types.keys()].sort());
    assert.deepEqual(
        tables.headers.map(({ name }) => name),
        [
            'Content-Security-Policy',
            'X-Content-Type-Options',
            'X-Frame-Options',
            'Referrer-Policy',
            'Cross-Origin-Opener-Policy',
            'Cache-Control',
            'Cache-Control',
        ],
    );
    const page = readFileSync(path.join(SITE, 'index.html'), 'utf8');
    const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
    const header = tables.headers.find(({ name }) => name === 'Content-Security-Policy').value;
    assert.equal(header, `${policy}; frame-ancestors 'none'`);
});

// One GET as a browser asks, the body as it came.
function get(url, headers = {}) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers: { 'Accept-Encoding': 'gzip, br', ...headers } }, (response) => {
            const chunks = [];
            response.on('data', (chunk) => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
            response.on('error', reject);
        }).on('error', reject);
    });
}

function decoded({ headers, body }) {
    if (headers['content-encoding'] === 'gzip')
        return zlib.gunzipSync(body);
    if (headers['content-encoding'] === 'br')
        return zlib.brotliDecompressSync(body);
    return body;
}

// What the folder's file `file` must go out with, by the tables.
function assertServedAsDocumented(file, answer) {
    const type = answer.headers['content-type'] ?? '';
    const [mediaType, ...parameters] = type.split(';').map((part) => part.trim());
    assert.ok(tables.types.get(path.extname(file)).includes(mediaType), `${file}: ${type}`);
    for (const parameter of parameters)
        assert.match(parameter, /^charset=utf-8$/i, `${file}: ${type}`);
    for (const { name, value, applies } of tables.headers) {
        if (applies(file))
            assert.equal(answer.headers[name.toLowerCase()], value, `${file}: ${name}`);
    }
}

// The build and an update of its bank, published one after the other into a
// folder that a web server's own user can read.
function publishedFolder() {
    const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-host-'));
    const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
    const update = layOutUpdatedSite(updated);
    chmodSync(folder, 0o755);
    const quiet = { say: () => {} };
    return {
        folder,
        update,
        ready: publish(SITE, folder, quiet)
            .then(() => publish(updated, folder, quiet))
            .finally(() => rmSync(updated, { recursive: true, force: true })),
    };
}

const SERVERS = {
    nginx: startNginx,
    'web/serve.mjs': async (folder) => {
        const server = createSiteServer(folder);
        const url = await listen(server);
        return { url, stop: () => new Promise((resolve) => server.close(resolve)) };
    },
};

for (const [serverName, start] of Object.entries(SERVERS)) {
    describe(serverName, { timeout: 600_000 }, () => {
        let host;
        let served;
        before(async () => {
            host = publishedFolder();
            await host.ready;
            served = await start(host.folder);
        });
        after(async () => {
            await served?.stop();
            rmSync(host.folder, { recursive: true, force: true });
        });

        test('every file goes out with its type and headers, compressed, its bytes unchanged', async () => {
            const files = readdirSync(host.folder).filter((file) => !file.startsWith('.'));
            // Both builds: each one's pages kept under its name, the list of
            // both, and the files of both.
            assert.equal(files.filter((file) => /\.build-[0-9a-f]{8}\.html$/.test(file)).length, 4);
            for (const file of files) {
                const answer = await get(`${served.url}${file}`);
                assert.equal(answer.status, 200, file);
                assertServedAsDocumented(file, answer);
                assert.match(answer.headers['content-encoding'] ?? 'none', /^(gzip|br)$/, `${file} is compressed`);
                assert.match(answer.headers.vary ?? '', /Accept-Encoding/i, file);
                assert.ok(decoded(answer).equals(readFileSync(path.join(host.folder, file))), `${file}: the bytes`);
            }
        });

        test("the folder's address is the testee's page; a missing file is refused under the same headers", async () => {
            const root = await get(served.url);
            assert.equal(root.status, 200);
            assertServedAsDocumented('index.html', root);
            assert.ok(decoded(root).equals(readFileSync(path.join(host.folder, 'index.html'))));
            const missing = await get(`${served.url}kervistest.00000000.js`);
            assert.equal(missing.status, 404);
            for (const { name, value } of tables.headers.slice(0, 5))
                assert.equal(missing.headers[name.toLowerCase()], value, name);
        });

        if (serverName !== 'nginx')
            return;
        for (const browserName of BROWSERS) {
            test(`a whole test runs through it in ${browserName}`, async (t) => {
                const browser = await launch(browserName);
                t.after(() => browser.close());
                const page = await browser.newPage();
                const seen = await watch(page, new URL(served.url).origin);
                await page.goto(served.url, { waitUntil: 'load' });
                await untilServiceWorkerControls(page);
                assert.equal(await text(page, '#fingerprint'), host.update.fingerprint);
                await pressThroughTest(page);
                const code = await page.$eval('#code', (field) => field.value);
                assert.match(code, /^([0-9A-F]{2}[1-4]){75}$/);
                const right = code.match(/.{3}/g).filter((group) => group.endsWith('1')).length;
                await page.click('#copy');
                await settled(page);
                assert.equal(await text(page, '#score-count'), String(right));
                assert.equal(await text(page, '#page-name'), 'Результат');
                // And again from the worker's cache, the host asked first.
                await page.click('#next');
                await page.reload({ waitUntil: 'load' });
                await pressThroughTest(page);
                assert.match(await page.$eval('#code', (field) => field.value), /^([0-9A-F]{2}[1-4]){75}$/);
                assert.deepEqual(seen.errors, []);
                assert.deepEqual(seen.outside, []);
                assert.deepEqual(await seen.violations(), []);
                assert.doesNotMatch(served.errorLog(), /\[(error|crit|alert|emerg)\]/);
            });
        }
    });
}

describe('scripts/serve-web', () => {
    const serve = (...args) =>
        promisify(execFile)('node', [path.join(ROOT, 'web/serve.mjs'), ...args], { timeout: 10_000 }).then(
            (done) => ({ code: 0, ...done }),
            (failure) => failure,
        );

    test('a taken port is said in one line, with the way to another', async (t) => {
        const taken = net.createServer();
        await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
        t.after(() => taken.close());
        const { port } = taken.address();
        const { code, stdout, stderr } = await serve(SITE, String(port));
        assert.equal(code, 1);
        assert.equal(stdout, '');
        assert.equal(
            stderr,
            `Port ${port} is taken by another program; choose another, or any free one: scripts/serve-web 0\n`,
        );
    });

    test('it listens on the loopback address only, unless asked to listen on the network', async (t) => {
        for (const [options, address] of [
            [{}, '127.0.0.1'],
            [{ network: true }, '0.0.0.0'],
        ]) {
            const server = createSiteServer(SITE);
            t.after(() => server.close());
            assert.match(await listen(server, 0, options), /^http:\/\/127\.0\.0\.1:\d+\/$/);
            assert.equal(server.address().address, address);
        }
    });

    test('it says so when it listens on the network', async (t) => {
        const server = spawn('node', [path.join(ROOT, 'web/serve.mjs'), '--network', SITE, '0']);
        t.after(() => server.kill());
        let out = '';
        for await (const chunk of server.stdout) {
            out += chunk;
            if (out.split('\n').length > 3)
                break;
        }
        const [address, network, plainHttp] = out.split('\n');
        assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
        assert.match(network, /^Listening on the network too, for anyone on it: /);
        assert.match(plainHttp, /without its service worker/);
    });
});
