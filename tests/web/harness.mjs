// SPDX-License-Identifier: MIT
// What the browser tests share: the site served from build/web on a free
// loopback port, Debian's Chromium and Firefox ESR driven by puppeteer-core,
// the bank read from data/questions.txt (not from the build), axe-core, and
// the desktop's analysis through build/debug/tests/kervistest-analyse-code.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe } from 'node:test';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { createSiteServer, listen } from '../../web/serve.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.KERVISTEST_WEB_SITE ?? path.join(ROOT, 'build/web');
const ANALYSE_CODE =
    process.env.KERVISTEST_ANALYSE_CODE ?? path.join(ROOT, 'build/debug/tests/kervistest-analyse-code');
const ACCESS_NUMBER =
    process.env.KERVISTEST_ACCESS_NUMBER ?? path.join(ROOT, 'build/debug/tests/kervistest-access-number');

export const BROWSERS = ['chromium', 'firefox'];

// The site's file whose name matches `pattern`: all but the pages and the
// service worker are named by their content (web/site.cmake).
export function siteFile(pattern, folder = SITE) {
    const found = readdirSync(folder).filter((name) => pattern.test(name));
    if (found.length !== 1)
        throw new Error(`${found.length} files of ${folder} match ${pattern}`);
    return found[0];
}
export const moduleFile = (folder = SITE) => siteFile(/^kervistest\.[0-9a-f]{8}\.js$/, folder);
export const wasmFile = (folder = SITE) => siteFile(/^kervistest\.[0-9a-f]{8}\.wasm$/, folder);
const asRoot = process.getuid?.() === 0;

// The network outside is closed: nothing of the browsers' own may call out.
export const CHROMIUM_FLAGS = [
    ...(asRoot ? ['--no-sandbox'] : []),
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
];

// The system's colours a browser may be launched with (Firefox takes them
// from its settings at start; Chromium is told them a page at a time, by
// emulateScheme).
const FIREFOX_SCHEMES = {
    light: {},
    dark: { 'ui.systemUsesDarkTheme': 1 },
    // Firefox's "override the page's colours: always", the forced colours of
    // a high-contrast theme.
    forced: { 'browser.display.document_color_use': 2 },
};

export async function launch(browser, { scheme = 'light', firefoxPrefs = {} } = {}) {
    if (browser === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            headless: true,
            extraPrefsFirefox: {
                // The test reads the clipboard back without a paste prompt.
                'dom.events.testing.asyncClipboard': true,
                'browser.shell.checkDefaultBrowser': false,
                ...FIREFOX_SCHEMES[scheme],
                ...firefoxPrefs,
            },
        });
    }
    return puppeteer.launch({
        browser: 'chrome',
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: CHROMIUM_FLAGS,
    });
}

// The site (build/web, or `folder`) on a free port, with the bytes it sent
// counted and a gate that can hold back any file until released.
export async function serveSite(folder = SITE) {
    const server = createSiteServer(folder);
    const [siteHandler] = server.listeners('request');
    server.removeAllListeners('request');
    const sockets = new Set();
    let bytesOfClosedSockets = 0;
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => {
            bytesOfClosedSockets += socket.bytesWritten;
            sockets.delete(socket);
        });
    });
    const held = new Map();
    const faults = new Map();
    const standIns = new Map();
    const redirects = new Map();
    const requests = [];
    const responses = [];
    server.on('request', async (request, response) => {
        requests.push(request.url);
        response.on('finish', () =>
            responses.push({
                url: request.url,
                status: response.statusCode,
                bodyBytes: Number(response.getHeader('content-length') ?? 0),
            }),
        );
        const gate = [...held.entries()].find(([ending]) => request.url.split('?')[0].endsWith(ending));
        if (gate)
            await gate[1].promise;
        const fault = [...faults.entries()].find(([ending]) => request.url.split('?')[0].endsWith(ending));
        if (fault?.[1] === 'down') {
            // As a host that is not there: the connection ends unanswered.
            request.socket.destroy();
            return;
        }
        if (fault) {
            response.writeHead(fault[1], { 'Content-Type': 'text/plain; charset=utf-8' });
            response.end(`${fault[1]}\n`);
            return;
        }
        const moved = redirects.get(request.url);
        if (moved) {
            response.writeHead(302, { Location: moved });
            response.end();
            return;
        }
        const standIn = [...standIns.entries()].find(([ending]) => request.url.split('?')[0].endsWith(ending));
        if (standIn)
            request.url = standIn[1];
        siteHandler(request, response);
    });
    const url = await listen(server);
    return {
        url,
        origin: new URL(url).origin,
        requests,
        responses,
        // Until the host has been asked for `path`.
        async asked(path) {
            while (!requests.includes(path))
                await new Promise((resolve) => setTimeout(resolve, 10));
        },
        bytesSent: () => bytesOfClosedSockets + [...sockets].reduce((sum, s) => sum + s.bytesWritten, 0),
        hold(ending) {
            let release;
            const promise = new Promise((resolve) => {
                release = resolve;
            });
            held.set(ending, { promise, release });
        },
        release(ending) {
            held.get(ending)?.release();
            held.delete(ending);
        },
        // From now on every file whose address ends in `ending` ('' for
        // every file) is answered with `fault`: an HTTP status, or 'down' for
        // no answer at all; null ends it.
        fail(fault, ending = '') {
            if (fault === null)
                faults.delete(ending);
            else
                faults.set(ending, fault);
        },
        // From now on every file whose address ends in `ending` is answered
        // with the host's answer for `file` instead (a host's fallback page,
        // say, which answers a missing file with "/index.html"); null ends it.
        answerWith(ending, file) {
            if (file === null)
                standIns.delete(ending);
            else
                standIns.set(ending, file);
        },
        // From now on the address `from` ("/", say) is answered with a
        // redirect to `to`; null ends it.
        redirect(from, to) {
            if (to === null)
                redirects.delete(from);
            else
                redirects.set(from, to);
        },
        async stop() {
            for (const { release } of held.values())
                release();
            const closed = new Promise((resolve) => server.close(resolve));
            for (const socket of sockets)
                socket.destroy();
            await closed;
        },
    };
}

// The site in `folder` served for the test `t` alone, stopped after it.
export async function serveFor(t, folder = SITE) {
    const site = await serveSite(folder);
    t.after(() => site.stop());
    return site;
}

// Each browser's tests in a block of their own, named by `title(browser)`,
// with the browser launched once for them (in the system's `scheme`) and,
// unless `serve` is false, the site served once. `body(env)` declares the
// tests: `env.name` is the browser's, `env.browser` and `env.site` are there
// once the block has begun, and `env.newPage(t)` opens a page in a browser
// context of its own, closed after the test `t`, and gives it with its context.
export function forEachBrowser({ timeout = 300_000, serve = true, scheme, title = (name) => name } = {}, body) {
    for (const name of BROWSERS) {
        describe(title(name), { timeout }, () => {
            const env = {
                name,
                browser: null,
                site: null,
                async newPage(t) {
                    const context = await env.browser.createBrowserContext();
                    t.after(() => context.close());
                    return { context, page: await context.newPage() };
                },
            };
            before(async () => {
                env.browser = await launch(name, { scheme });
                if (serve)
                    env.site = await serveSite();
            });
            after(async () => {
                await env.browser?.close();
                await env.site?.stop();
            });
            body(env);
        });
    }
}

// Everything a page does that the tests hold against it: requests to another
// origin, Content-Security-Policy violations, console errors and uncaught
// exceptions.
export async function watch(page, origin) {
    const seen = { outside: [], errors: [] };
    page.on('request', (request) => {
        const url = request.url();
        if (!url.startsWith(`${origin}/`) && !url.startsWith('data:') && !url.startsWith('blob:'))
            seen.outside.push(url);
    });
    page.on('console', (message) => {
        if (message.type() === 'error')
            seen.errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => seen.errors.push(`page: ${error.message ?? error}`));
    await page.evaluateOnNewDocument(() => {
        window.__kervistestViolations = [];
        document.addEventListener('securitypolicyviolation', (event) => {
            window.__kervistestViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
        });
    });
    seen.violations = () => page.evaluate(() => window.__kervistestViolations);
    return seen;
}

// The bank as its file holds it: 75 questions of five UTF-8 lines, the right
// answer first.
export function readBank() {
    const text = readFileSync(path.join(ROOT, 'data/questions.txt'), 'utf8').replace(/^\uFEFF/, '');
    const lines = text.split(/\r?\n/);
    if (lines.at(-1) === '')
        lines.pop();
    const questions = [];
    for (let k = 0; k < lines.length / 5; ++k)
        questions.push({ text: lines[5 * k], answers: lines.slice(5 * k + 1, 5 * k + 5) });
    const byText = new Map(questions.map((question, index) => [question.text, index]));
    return { questions, byText };
}

// The code's name of bank question k: k + 16 in two upper-case hex digits.
export const questionCode = (k) => (k + 16).toString(16).toUpperCase().padStart(2, '0');

const axeSource = readFileSync(path.join(ROOT, 'node_modules/axe-core/axe.min.js'), 'utf8');

// axe-core's findings on the page as it is, one line each. Its source is
// evaluated by the driver, which the page's Content-Security-Policy does not
// govern (an eval() in the page would be refused, and rightly).
export async function axeViolations(page) {
    if (!(await page.evaluate(() => Boolean(window.axe))))
        await page.evaluate(axeSource);
    return page.evaluate(async () => {
        const results = await window.axe.run(document, { resultTypes: ['violations'] });
        return results.violations.map(
            (v) => `${v.id} (${v.impact}): ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`,
        );
    });
}

// The desktop's analysis of a code: the count, the page's HTML and the text
// of the error box, if the code stopped it.
export function analyseNatively(code) {
    let output;
    let error = '';
    try {
        output = execFileSync(ANALYSE_CODE, [code], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (failure) {
        if (failure.status !== 1)
            throw failure;
        output = failure.stdout;
        error = failure.stderr.trim();
    }
    const newline = output.indexOf('\n');
    return { count: Number(output.slice(0, newline)), html: output.slice(newline + 1), error };
}

// The desktop generator's answers for `choices` ({ nick, day, month, hour,
// slot }, the lists' positions) under the decimal separator `separator`:
// the number text, or "error: " and the error box's text.
export function numbersNatively(choices, separator) {
    const lines = choices.map(({ nick, day, month, hour, slot }) => `${day} ${month} ${hour} ${slot} ${nick}\n`);
    const output = execFileSync(ACCESS_NUMBER, [separator], {
        input: lines.join(''),
        encoding: 'utf8',
        maxBuffer: 64 * 1024 * 1024,
    });
    return output.split('\n').slice(0, choices.length);
}

// Until every press the page took is answered and shown.
export const settled = (page) =>
    page.waitForFunction(() => !document.querySelector('[aria-busy]'), { polling: 5 });

export const visible = (page, selector) =>
    page.$eval(selector, (node) => !node.closest('[hidden]') && node.getClientRects().length > 0);

export const text = (page, selector) => page.$eval(selector, (node) => node.textContent.trim());

// The screens up to the introduction, each given to `look` once it is on
// screen: "Вход", "Отмена", the cancelled screen, back, and "Вход" again.
export async function walkToTheIntroduction(page, look) {
    await look('Вход');
    await page.click('#cancel');
    await settled(page);
    await look('Тестирование отменено');
    await page.click('#back');
    await page.click('#enter');
    await page.waitForSelector('#test:not([hidden])');
    await settled(page);
    await look('Инструкция');
}

// Enters and presses "продолжить" through a whole test at once, leaving every
// top answer as it stands; resolves once the summary has been applied.
export async function pressThroughTest(page) {
    await page.click('#enter');
    await page.waitForSelector('#test:not([hidden])');
    await page.$eval('#next', (next) => {
        for (let press = 0; press < 76; ++press)
            next.click();
    });
    await settled(page);
}

// The bank's bytes as the build embeds them: its Windows-1251 lines (glibc's
// iconv), every line ended by LF.
export function bankCp1251() {
    const utf8 = readFileSync(path.join(ROOT, 'data/questions.txt'), 'utf8')
        .replace(/^\uFEFF/, '')
        .replace(/\r\n/g, '\n')
        .replace(/\n?$/, '\n');
    return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP1251'], { input: utf8 });
}

export const fingerprintOf = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 8);

const WASM_BUILD = process.env.KERVISTEST_WEB_BUILD ?? path.join(ROOT, 'build/web-wasm');

// Another build of the site in `folder`, as an update of the bank would make
// it: the same modules with the first letter of every `every`th question made
// small in their bank, and so their fingerprint, laid out by the build's own
// web/site.cmake. Gives the new fingerprint and the questions as they now read.
export function layOutUpdatedSite(folder, every = 1) {
    const work = mkdtempSync(path.join(tmpdir(), 'kervistest-module-'));
    try {
        const moduleDir = path.join(WASM_BUILD, 'web/module');
        const bank = bankCp1251();
        const changed = Buffer.from(bank);
        let lineStart = 0;
        for (let line = 0; line < 375; ++line) {
            // Windows-1251's capitals 0xC0 to 0xDF are the small letters less 0x20.
            const question = line / 5;
            if (line % 5 === 0 && question % every === 0 && changed[lineStart] >= 0xc0 && changed[lineStart] <= 0xdf)
                changed[lineStart] += 0x20;
            lineStart = changed.indexOf(0x0a, lineStart) + 1;
        }
        const old = Buffer.from(fingerprintOf(bank));
        const fingerprint = fingerprintOf(changed);
        const modules = readdirSync(moduleDir).filter((file) => file.endsWith('.wasm'));
        for (const file of modules) {
            const wasm = readFileSync(path.join(moduleDir, file));
            const at = wasm.indexOf(bank);
            if (at < 0 || wasm.indexOf(bank, at + 1) >= 0)
                throw new Error(`the bank is not once in ${file}`);
            changed.copy(wasm, at);
            const where = wasm.indexOf(old);
            if (where < 0 || wasm.indexOf(old, where + 1) >= 0)
                throw new Error(`the fingerprint is not once in ${file}`);
            Buffer.from(fingerprint).copy(wasm, where);
            writeFileSync(path.join(work, file), wasm);
            const glue = file.replace(/\.wasm$/, '.js');
            copyFileSync(path.join(moduleDir, glue), path.join(work, glue));
        }
        execFileSync('cmake', [
            `-DSETTINGS=${path.join(WASM_BUILD, 'web/site-settings.cmake')}`,
            `-DMODULE_DIR=${work}`,
            `-DOUT_DIR=${folder}`,
            `-DLIST_FILE=${path.join(work, 'site-files.txt')}`,
            `-DFINGERPRINT=${fingerprint}`,
            '-P',
            path.join(ROOT, 'web/site.cmake'),
        ]);
        const questions = readBank().questions.map(({ text }, k) =>
            k % every === 0 ? text[0].toLowerCase() + text.slice(1) : text,
        );
        return { fingerprint, questions: new Set(questions) };
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
}

// Until the service worker has filled its cache and controls the page.
export async function untilServiceWorkerControls(page) {
    await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller) {
            await new Promise((resolve) =>
                navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }),
            );
        }
    });
}

// Until the module's load has ended, either way: 'ready' or 'failed'.
export const moduleSettled = (page) =>
    page.waitForFunction(() => ['ready', 'failed'].includes(document.documentElement.dataset.rules), {
        polling: 10,
    });

// Every dialog accepted: a reload or Back while a test is under way asks first.
export function acceptLeaving(page) {
    const asked = [];
    page.on('dialog', (dialog) => {
        asked.push(dialog.type());
        dialog.accept().catch(() => {});
    });
    return asked;
}

// The system's dark scheme or its forced colours for a page of Chromium
// (Firefox has them from launch()).
export async function emulateScheme(page, browserName, scheme) {
    if (browserName !== 'chromium' || scheme === 'light')
        return;
    const feature =
        scheme === 'dark' ? { name: 'prefers-color-scheme', value: 'dark' } : { name: 'forced-colors', value: 'active' };
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [feature] });
}
