// SPDX-License-Identifier: MIT
// The builds a host keeps, in Chromium and Firefox ESR. On a host without
// the service worker (plain HTTP, not this machine's address), a test under
// way when scripts/publish-web updates the host goes on with its own build's
// files to its end, and the next test is on the new build; where the host
// kept no copy of that build (a site copied over by hand), the new build
// takes the run up when its bank is the same and says why not when it is
// another. The testee's summary names the bank beside the code. The
// curator's page lists every bank the host has served, newest first, and
// analyses a code by the bank chosen, naming it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { publish } from '../../web/publish.mjs';
import {
    BROWSERS,
    CHROMIUM_FLAGS,
    ROOT,
    SITE,
    acceptLeaving,
    analyseNatively,
    bankCp1251,
    fingerprintOf,
    layOutUpdatedSite,
    questionCode,
    readBank,
    serveSite,
    settled,
    text,
    visible,
    watch,
} from './harness.mjs';

const bank = readBank();
const fingerprint = fingerprintOf(bankCp1251());
const WASM_BUILD = process.env.KERVISTEST_WEB_BUILD ?? path.join(ROOT, 'build/web-wasm');

// A name for this machine that is not its loopback address: a page opened
// by it is on plain HTTP, where browsers run no service worker.
const PLAIN_HOST = 'kervistest.test';

function launchOnPlainHttp(browserName) {
    if (browserName === 'firefox') {
        return puppeteer.launch({
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            headless: true,
            extraPrefsFirefox: { 'network.dns.localDomains': PLAIN_HOST },
        });
    }
    return puppeteer.launch({
        browser: 'chrome',
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: [...CHROMIUM_FLAGS, `--host-resolver-rules=MAP ${PLAIN_HOST} 127.0.0.1`],
    });
}

const quiet = { say: () => {} };

// A host's folder replaced by another site, as a copy by hand does it.
function copyOver(folder, from) {
    for (const file of readdirSync(folder))
        rmSync(path.join(folder, file), { recursive: true, force: true });
    cpSync(from, folder, { recursive: true });
}

// Another build of the same modules and so the same bank: its style differs.
function layOutRestyledSite(folder) {
    const sources = mkdtempSync(path.join(tmpdir(), 'kervistest-sources-'));
    try {
        cpSync(path.join(ROOT, 'web/site'), sources, { recursive: true });
        appendFileSync(path.join(sources, 'style.css'), '/* another build */\n');
        execFileSync('cmake', [
            `-DSETTINGS=${path.join(WASM_BUILD, 'web/site-settings.cmake')}`,
            `-DSOURCE_DIR=${sources}`,
            `-DOUT_DIR=${folder}`,
            `-DLIST_FILE=${path.join(sources, 'site-files.txt')}`,
            '-P',
            path.join(ROOT, 'web/site.cmake'),
        ]);
    } finally {
        rmSync(sources, { recursive: true, force: true });
    }
}

// The question on screen and the group the code gets for the answer in `row`.
async function groupFor(page, row) {
    const { question, answers } = await page.evaluate(() => ({
        question: document.getElementById('page-text').textContent.trim(),
        answers: [...document.querySelectorAll('#answers .answer span')].map((span) => span.textContent),
    }));
    const k = bank.byText.get(question);
    assert.notEqual(k, undefined, `"${question}" is a question of the bank`);
    return `${questionCode(k)}${bank.questions[k].answers.indexOf(answers[row]) + 1}`;
}

// Answers with the rows 0, 1, 2, 3, 0, ... until question `last` is
// answered, each group put in `groups`.
async function answerUpTo(page, last, groups) {
    for (;;) {
        const number = Number(await text(page, '#question-number'));
        if (number > last)
            return;
        const row = number % 4;
        groups.push(await groupFor(page, row));
        await page.click(`#answers .answer:nth-child(${row + 1}) span`);
        await page.click('#next');
        await settled(page);
    }
}

const underWayAfterReload = async (page) => {
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(
        () => document.documentElement.dataset.rules === 'ready' && !document.querySelector('[aria-busy]'),
        { polling: 20 },
    );
};

const storedKeys = (page) => page.evaluate(() => [Object.keys(sessionStorage), location.search]);

for (const browserName of BROWSERS) {
    describe(browserName, { timeout: 600_000 }, () => {
        let browser;
        before(async () => {
            browser = await launchOnPlainHttp(browserName);
        });
        after(async () => {
            await browser?.close();
        });

        // A host's folder with `fill` done to it, served on plain HTTP, and a
        // page of its own there with a test begun and 10 answers given.
        async function testUnderWay(t, fill) {
            const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-host-'));
            t.after(() => rmSync(folder, { recursive: true, force: true }));
            await fill(folder);
            const site = await serveSite(folder);
            const context = await browser.createBrowserContext();
            t.after(async () => {
                await context.close();
                await site.stop();
            });
            const page = await context.newPage();
            acceptLeaving(page);
            const seen = await watch(page, `http://${PLAIN_HOST}:${new URL(site.url).port}`);
            await page.goto(`http://${PLAIN_HOST}:${new URL(site.url).port}/`, { waitUntil: 'load' });
            assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false, 'no service worker here');
            await page.click('#enter');
            await page.waitForSelector('#test:not([hidden])');
            await settled(page);
            await page.click('#next');
            await settled(page);
            const groups = [];
            await answerUpTo(page, 10, groups);
            return { folder, page, groups, seen };
        }

        test("a test under way goes on with its build's files after an update, and the next is on the new build", async (t) => {
            const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
            t.after(() => rmSync(updated, { recursive: true, force: true }));
            const update = layOutUpdatedSite(updated);
            const { folder, page, groups, seen } = await testUnderWay(t, (folder) => publish(SITE, folder, quiet));
            const build = await page.evaluate(() => document.documentElement.dataset.build);

            await publish(updated, folder, quiet);
            await underWayAfterReload(page);
            assert.deepEqual(
                await page.evaluate(() => [location.pathname, location.search]),
                [`/index.build-${build}.html`, `?build=${build}`],
            );
            assert.equal(await text(page, '#question-number'), '11');
            assert.equal(await text(page, '#fingerprint'), fingerprint);
            await answerUpTo(page, 75, groups);
            assert.equal(await page.$eval('#code', (field) => field.value), groups.join(''));
            assert.equal(await visible(page, '#code-bank'), true);
            assert.equal(await text(page, '#code-bank'), `Банк вопросов: ${fingerprint}`);

            // "закрыть": the entry screen of the build the host serves.
            await page.click('#next');
            await page.waitForFunction(
                () => location.pathname === '/index.html' && document.readyState === 'complete',
                { polling: 20 },
            );
            assert.equal(await text(page, '#fingerprint'), update.fingerprint);
            assert.deepEqual(await storedKeys(page), [[], '']);
            // Chromium notes that plain HTTP takes no Cross-Origin-Opener-Policy,
            // which the host sends as it should.
            assert.deepEqual(
                seen.errors.filter((error) => !/Cross-Origin-Opener-Policy header has been ignored/.test(error)),
                [],
            );
            assert.deepEqual(await seen.violations(), []);
        });

        test('copied over by hand with another bank, the page says the test cannot go on', async (t) => {
            const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
            t.after(() => rmSync(updated, { recursive: true, force: true }));
            const update = layOutUpdatedSite(updated);
            const { folder, page } = await testUnderWay(t, (folder) => cpSync(SITE, folder, { recursive: true }));

            copyOver(folder, updated);
            await underWayAfterReload(page);
            assert.equal(await visible(page, '#entry'), true);
            assert.equal(
                await text(page, '#load-error'),
                'Тест на сайте обновился, и начатый тест продолжить нельзя: ответы, данные до обновления, не сохранились. Нажмите «Вход», чтобы начать тест заново.',
            );
            assert.equal(await text(page, '#fingerprint'), update.fingerprint);
            assert.deepEqual(await storedKeys(page), [[], '']);
            // "Вход" begins anew on the new bank.
            await page.click('#enter');
            await page.waitForSelector('#test:not([hidden])');
            assert.equal(await text(page, '#page-name'), 'Инструкция');
        });

        test('copied over by hand with the same bank, the new build takes the test up', async (t) => {
            const restyled = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
            t.after(() => rmSync(restyled, { recursive: true, force: true }));
            layOutRestyledSite(restyled);
            const { folder, page, groups } = await testUnderWay(t, (folder) => cpSync(SITE, folder, { recursive: true }));
            const build = await page.evaluate(() => document.documentElement.dataset.build);

            copyOver(folder, restyled);
            await underWayAfterReload(page);
            assert.notEqual(await page.evaluate(() => document.documentElement.dataset.build), build);
            assert.equal(await text(page, '#question-number'), '11');
            assert.equal(await text(page, '#load-error'), '');
            await answerUpTo(page, 75, groups);
            assert.equal(await page.$eval('#code', (field) => field.value), groups.join(''));
        });

        test("the curator's page reads a code by any bank the host has served, and names it", async (t) => {
            const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-host-'));
            const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
            t.after(() => {
                rmSync(folder, { recursive: true, force: true });
                rmSync(updated, { recursive: true, force: true });
            });
            const update = layOutUpdatedSite(updated);
            await publish(SITE, folder, quiet);
            await publish(updated, folder, quiet);
            const site = await serveSite(folder);
            const context = await browser.createBrowserContext();
            t.after(async () => {
                await context.close();
                await site.stop();
            });
            const page = await context.newPage();
            const seen = await watch(page, site.origin);
            await page.goto(`${site.url}curator.html`, { waitUntil: 'load' });
            await page.waitForFunction(() => document.documentElement.dataset.banks === 'listed', { polling: 20 });
            const listed = await page.$$eval('#bank option', (options) =>
                options.map((option) => [option.value, option.text, option.selected]),
            );
            assert.deepEqual(listed, [
                [update.fingerprint, `${update.fingerprint}, новейший`, true],
                [fingerprint, fingerprint, false],
            ]);

            // Every answer wrong, so that the page shows every question.
            const code = bank.questions.map((_, k) => `${questionCode(k)}${2 + (k % 3)}`).join('');
            const desktop = analyseNatively(code);
            // The update's bank is the shipped one with the first letter of
            // every question made small.
            const smallFirst = (html) => html.replace(/(<b>Вопрос:<\/b> )([А-Я])/g, (_, label, letter) => label + letter.toLowerCase());
            for (const [chosen, expected] of [
                [fingerprint, desktop.html],
                [update.fingerprint, smallFirst(desktop.html)],
            ]) {
                await page.select('#bank', chosen);
                await page.$eval('#code', (field, value) => {
                    field.value = value;
                }, code);
                await page.click('#check');
                await settled(page);
                assert.equal(await text(page, '#analysis-error'), '');
                assert.equal(await text(page, '#score-count'), String(desktop.count));
                assert.equal(await text(page, '#analysis-bank'), `По банку вопросов ${chosen}`);
                const pages = await page.evaluate((html) => {
                    const parsed = document.createElement('template');
                    parsed.innerHTML = html;
                    return { expected: parsed.innerHTML, shown: document.getElementById('page-text').innerHTML };
                }, expected);
                assert.equal(pages.shown, pages.expected, `the page by bank ${chosen}`);
            }
            assert.notEqual(smallFirst(desktop.html), desktop.html);

            assert.deepEqual(seen.errors, []);
            assert.deepEqual(await seen.violations(), []);

            // An earlier bank whose module the host lost is said, and nothing
            // is analysed.
            const builds = JSON.parse(readFileSync(path.join(folder, 'builds.json'), 'utf8')).builds;
            rmSync(path.join(folder, builds[1].modules['curator.html']));
            const other = await browser.createBrowserContext();
            t.after(() => other.close());
            const fresh = await other.newPage();
            await fresh.goto(`${site.url}curator.html`, { waitUntil: 'load' });
            await fresh.waitForFunction(() => document.documentElement.dataset.banks === 'listed', { polling: 20 });
            await fresh.select('#bank', fingerprint);
            await fresh.click('#check');
            await settled(fresh);
            assert.equal(
                await text(fresh, '#analysis-error'),
                `Банк вопросов ${fingerprint} не загрузился: проверьте связь и нажмите «Проверить» ещё раз.`,
            );
            assert.equal(await visible(fresh, '#score'), false);
            assert.equal(await visible(fresh, '#analysis-bank'), false);
        });
    });
}
