// SPDX-License-Identifier: MIT
// The table of pasted codes (tests/pasted-codes.json) through the browser
// page, in Chromium and in Firefox ESR, as the desktop window's and the
// rules' suites hold them: the count, the error box's text and the page that
// the analysis leaves; and a click into the code field, which selects the
// whole code so that a paste replaces it.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { forEachBrowser, pressThroughTest, settled, text } from './harness.mjs';
import { pagesOf, pastedCodes } from './pastedcodes.mjs';

forEachBrowser({ timeout: 600_000 }, (env) => {
    let page;
    before(async () => {
        page = await env.browser.newPage();
        await page.goto(env.site.url, { waitUntil: 'load' });
        // The code field is there once a test is over.
        await pressThroughTest(page);
    });

    for (const code of pastedCodes) {
        test(code.name, async () => {
            await page.$eval('#code', (field, value) => {
                field.value = value;
            }, code.input);
            await page.click('#copy');
            await settled(page);
            assert.equal(await text(page, '#score-count'), String(code.count), 'the count');
            assert.equal(await text(page, '#error'), code.error, 'the error');
            const pages = await pagesOf(page, code);
            assert.equal(pages.shown, pages.expected, 'the page');
            assert.equal(pages.name, 'Результат');
        });
    }

    test('a click into the code field selects the whole code', async () => {
        await page.$eval('#code', (field) => {
            field.value = '101111121';
            field.blur();
        });
        await page.click('#code');
        const selection = await page.$eval('#code', (field) => [
            field.selectionStart,
            field.selectionEnd,
            field.value.length,
        ]);
        assert.deepEqual(selection, [0, 9, 9]);
        // The next click places the cursor as usual.
        await page.click('#code');
        const again = await page.$eval('#code', (field) => field.selectionEnd - field.selectionStart);
        assert.equal(again, 0);
    });
});
