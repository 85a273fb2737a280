// SPDX-License-Identifier: MIT
// The banks a host has served, in Chromium and Firefox ESR: the curator's
// page lists every bank of the builds scripts/publish-web kept, newest first,
// and analyses a code by the bank chosen, naming it.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { publish } from '../../web/publish.mjs';
import {
    BROWSERS,
    SITE,
    analyseNatively,
    bankCp1251,
    fingerprintOf,
    launch,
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

const quiet = { say: () => {} };

for (const browserName of BROWSERS) {
    describe(browserName, { timeout: 600_000 }, () => {
        let browser;
        before(async () => {
            browser = await launch(browserName);
        });
        after(async () => {
            await browser?.close();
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
