// SPDX-License-Identifier: MIT
// How the page loads, in Chromium and in Firefox ESR: the bytes of a first
// visit (the stated limit: 150 KB compressed, the WebAssembly included), the
// entry screen before the WebAssembly has come, the bank's fingerprint, the
// start without the network through the service worker, the layout on a
// phone and at 200% zoom, and the randomness of the order and the rows.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
    ROOT,
    bankCp1251,
    fingerprintOf,
    forEachBrowser,
    moduleFile,
    pressThroughTest,
    readBank,
    serveFor,
    settled,
    text,
    untilServiceWorkerControls,
    visible,
    wasmFile,
    walkToTheIntroduction,
    watch,
} from './harness.mjs';

const FIRST_VISIT_LIMIT = 150_000;

// The bank's fingerprint worked out here: SHA-256 of its Windows-1251 bytes
// (glibc's iconv), every line ended by LF.
const bankFingerprint = () => fingerprintOf(bankCp1251());

// Whether anything reaches past the right edge: the page scrolls sideways.
const scrollsSideways = (page) =>
    page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

forEachBrowser({ serve: false }, (env) => {
    const browserName = env.name;
    // Each test has a host of its own, so that its count of bytes and its
    // stop touch nothing else.
    async function freshPage(t) {
        const { page } = await env.newPage(t);
        const site = await serveFor(t);
        return { site, page };
    }

    test(`a first visit sends at most ${FIRST_VISIT_LIMIT} bytes, the service worker's too`, async (t) => {
        const { site, page } = await freshPage(t);
        const seen = await watch(page, site.origin);
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        await site.asked(`/${wasmFile()}`);
        await page.click('#enter');
        await settled(page);
        const sent = site.bytesSent();
        t.diagnostic(`${browserName}: ${sent} bytes sent in all, headers included`);
        for (const { url, status, bodyBytes } of site.responses)
            t.diagnostic(`${browserName}: ${url} ${status}, ${bodyBytes} bytes of body`);
        assert.ok(sent <= FIRST_VISIT_LIMIT, `${sent} bytes for the first visit`);
        assert.deepEqual(
            site.responses.filter(({ status }) => status !== 200 && status !== 304),
            [],
            'every file asked for is there',
        );
        assert.deepEqual(seen.outside, []);
        assert.deepEqual(seen.errors, []);
    });

    test('the entry screen shows before the WebAssembly has come', async (t) => {
        const { site, page } = await freshPage(t);
        site.hold('.wasm');
        await page.goto(site.url, { waitUntil: 'domcontentloaded' });
        await page.waitForFunction(() =>
            performance.getEntriesByType('paint').some((entry) => entry.name === 'first-contentful-paint'),
        );
        await site.asked(`/${wasmFile()}`);
        assert.equal(await visible(page, '#enter'), true);
        assert.equal(await visible(page, '#cancel'), true);
        assert.equal(await text(page, '.greeting'), 'Удачи');
        // "Вход" shows that it waits for the module, then goes on.
        await page.click('#enter');
        assert.equal(await visible(page, '#test'), false);
        assert.equal(await page.$eval('#enter', (enter) => enter.getAttribute('aria-busy')), 'true');
        assert.equal(await text(page, '#load-state'), 'Тест загружается…');
        assert.equal(await visible(page, '#load-state'), true);
        site.release('.wasm');
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        assert.equal(await text(page, '#page-name'), 'Инструкция');
        assert.equal(await page.$eval('#enter', (enter) => enter.hasAttribute('aria-busy')), false);
    });

    test("the page names the version and the bank's fingerprint, as the module does", async (t) => {
        const { site, page } = await freshPage(t);
        await page.goto(site.url, { waitUntil: 'load' });
        const version = readFileSync(path.join(ROOT, 'CMakeLists.txt'), 'utf8').match(
            /^project\(kervistest VERSION ([0-9.]+)/m,
        )[1];
        const fingerprint = bankFingerprint();
        assert.equal(await text(page, '#fingerprint'), fingerprint);
        assert.equal(await text(page, '#version'), version);
        const fromModule = await page.evaluate(async (module) => {
            const kervistest = await (await import(`./${module}`)).default();
            return [kervistest.programVersion(), kervistest.bankFingerprint()];
        }, moduleFile());
        assert.deepEqual(fromModule, [version, fingerprint]);
    });

    test('after the first visit a whole test runs without the network', async (t) => {
        const { site, page } = await freshPage(t);
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        const names = await page.evaluate(() => caches.keys());
        const build = await page.evaluate(() => document.documentElement.dataset.build);
        const expected = `kervistest-${await text(page, '#version')}-${await text(page, '#fingerprint')}-${build}`;
        assert.deepEqual(names, [expected], 'one cache, named by the version, the fingerprint and the build');

        await site.stop();
        await page.reload({ waitUntil: 'load' });
        assert.equal(await text(page, '.greeting'), 'Удачи');
        await pressThroughTest(page);
        assert.equal(await text(page, '#page-name'), 'Результат');
        assert.match(await page.$eval('#code', (field) => field.value), /^([0-9A-F]{2}[1-4]){75}$/);
    });

    const layouts = [
        { name: 'a phone, 360 × 640', viewport: { width: 360, height: 640, deviceScaleFactor: 2 } },
        // A window of 1280 × 800 at 200% zoom lays the page out on 640 × 400.
        { name: '200% zoom of 1280 × 800', viewport: { width: 640, height: 400, deviceScaleFactor: 2 } },
    ];
    for (const { name, viewport } of layouts) {
        test(`no screen scrolls sideways on ${name}`, async (t) => {
            const { site, page } = await freshPage(t);
            await page.setViewport(viewport);
            await page.goto(site.url, { waitUntil: 'load' });
            const screens = [];
            const look = async (screen) => screens.push([screen, await scrollsSideways(page)]);
            await walkToTheIntroduction(page, look);
            // Every question is looked at: the longest question and answers
            // of the bank are the widest. The presses are the page's own
            // clicks here; the road tests press as a testee does.
            const sideways = await page.evaluate(async () => {
                const settle = () =>
                    new Promise((resolve) => {
                        const check = () =>
                            document.querySelector('[aria-busy]') ? setTimeout(check, 1) : resolve();
                        check();
                    });
                const found = [];
                const scrolls = () =>
                    document.documentElement.scrollWidth > document.documentElement.clientWidth;
                const next = document.getElementById('next');
                next.click();
                for (let question = 1; question <= 75; ++question) {
                    await settle();
                    if (scrolls())
                        found.push(`Вопрос ${question}`);
                    next.click();
                }
                await settle();
                if (scrolls())
                    found.push('Результат');
                document.getElementById('copy').click();
                await settle();
                if (scrolls())
                    found.push('Результат: анализ');
                return found;
            });
            screens.push(...sideways.map((screen) => [screen, true]));
            assert.deepEqual(
                screens.filter(([, sideways]) => sideways).map(([screen]) => screen),
                [],
                'screens that scroll sideways',
            );
        });
    }

    test('the order and the rows are uniform, drawn from crypto.getRandomValues', async (t) => {
        const { site, page } = await freshPage(t);
        await page.goto(site.url, { waitUntil: 'load' });
        const bank = readBank();
        const tally = await page.evaluate(async (questions, module) => {
            const calls = { randomValues: 0, mathRandom: 0 };
            const getRandomValues = crypto.getRandomValues.bind(crypto);
            crypto.getRandomValues = (array) => {
                calls.randomValues += 1;
                return getRandomValues(array);
            };
            const mathRandom = Math.random;
            Math.random = () => {
                calls.mathRandom += 1;
                return mathRandom();
            };
            const kervistest = await (await import(`./${module}`)).default();
            const byText = new Map(questions.map((q, k) => [q.text, k]));
            const questionOf = (page) => byText.get(page.replace(/\r\n$/, ''));
            // Which option stands in each row, as "2413" from the top.
            const arrangements = {};
            for (let runs = 0; runs < 320; ++runs) {
                const run = new kervistest.BrowserRun();
                const question = kervistest.PressKind.Question;
                for (let shown = run.press(0); shown.kind === question; shown = run.press(0)) {
                    const { answers } = questions[questionOf(shown.page)];
                    const key = shown.answers.map((caption) => answers.indexOf(caption) + 1).join('');
                    arrangements[key] = (arrangements[key] ?? 0) + 1;
                }
                run.delete();
            }
            const firstQuestions = new Array(questions.length).fill(0);
            for (let runs = 0; runs < 3000; ++runs) {
                const run = new kervistest.BrowserRun();
                firstQuestions[questionOf(run.press(0).page)] += 1;
                run.delete();
            }
            return { arrangements, firstQuestions, calls };
        }, bank.questions, moduleFile());
        const chiSquare = (counts) => {
            const expected = counts.reduce((a, b) => a + b, 0) / counts.length;
            return counts.reduce((sum, count) => sum + (count - expected) ** 2 / expected, 0);
        };
        assert.ok(tally.calls.randomValues > 0, 'the draws come from crypto.getRandomValues');
        assert.equal(tally.calls.mathRandom, 0, 'Math.random takes no part');
        const arrangementCounts = Object.values(tally.arrangements);
        assert.equal(arrangementCounts.length, 24, 'all 24 arrangements of the four answers');
        // The limits are chi-square's at p = 10^-6 (23 and 74 degrees of
        // freedom): a fair source passes all but once in a million runs.
        const rows = chiSquare(arrangementCounts);
        const order = chiSquare(tally.firstQuestions);
        t.diagnostic(`${browserName}: chi-square ${rows.toFixed(1)} over the rows, ${order.toFixed(1)} over the first question`);
        assert.ok(rows < 71.2, `chi-square ${rows} over the 24 arrangements`);
        assert.ok(order < 147.2, `chi-square ${order} over the first question`);
    });
});
