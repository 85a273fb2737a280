// SPDX-License-Identifier: MIT
// Everything within reach on a phone, in Chromium and in Firefox ESR: at
// 360 × 640 and 412 × 915 every control of every screen is at least 44 × 44
// CSS pixels; after "Скопировать" the code field, "Скопировать" and
// "закрыть" are on the first screen while the analysis scrolls in its own
// box; the score has a visible label and the progress a bar that assistive
// technology does not read a second time; and axe-core finds nothing on any
// screen in the system's light and dark schemes and in forced colours.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    axeViolations,
    emulateScheme,
    forEachBrowser,
    pressThroughTest,
    settled,
    text,
    visible,
    walkToTheIntroduction,
} from './harness.mjs';

const TARGET = 44;
const PHONES = [
    { width: 360, height: 640 },
    { width: 412, height: 915 },
];

// Every control on screen smaller than a finger: buttons, the code field and
// the answers, each answer's target being its whole row (its label).
const smallControls = (page) =>
    page.evaluate((target) => {
        const controls = document.querySelectorAll('button, input:not([type="radio"]), label.answer');
        return [...controls]
            .filter((control) => !control.closest('[hidden]') && control.getClientRects().length > 0)
            .map((control) => ({ control, box: control.getBoundingClientRect() }))
            .filter(({ box }) => box.width < target || box.height < target)
            .map(({ control, box }) => `${control.id || control.textContent.trim()}: ${box.width} × ${box.height}`);
    }, TARGET);

// The screens of a whole road, each given to `look` once it is on screen.
async function walkTheScreens(page, look) {
    await walkToTheIntroduction(page, look);
    await page.click('#next');
    await settled(page);
    await look('Вопрос 1 из 75');
    await page.$eval('#next', (next) => {
        for (let press = 1; press < 76; ++press)
            next.click();
    });
    await settled(page);
    await look('Результат');
    await page.click('#copy');
    await settled(page);
    await look('Результат: анализ');
}

forEachBrowser({ timeout: 900_000 }, (env) => {
    async function phonePage(t, viewport) {
        const { page } = await env.newPage(t);
        await page.setViewport({ ...viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        await page.goto(env.site.url, { waitUntil: 'load' });
        return page;
    }

    for (const viewport of PHONES) {
        const size = `${viewport.width} × ${viewport.height}`;

        test(`every control is at least ${TARGET} × ${TARGET} at ${size}`, async (t) => {
            const page = await phonePage(t, viewport);
            const small = [];
            await walkTheScreens(page, async (screen) => {
                small.push(...(await smallControls(page)).map((found) => `${screen}: ${found}`));
            });
            assert.deepEqual(small, []);
        });

        test(`after "Скопировать" the code and both buttons are on the first screen at ${size}`, async (t) => {
            const page = await phonePage(t, viewport);
            await pressThroughTest(page);
            await page.click('#copy');
            await settled(page);
            // An analysis of all wrong answers, the longest there is.
            const code = await page.$eval('#code', (field) => field.value);
            const wrong = code
                .match(/.{3}/g)
                .map((group) => (group[2] === '1' ? `${group.slice(0, 2)}2` : group))
                .join('');
            await page.$eval('#code', (field, value) => {
                field.value = value;
            }, wrong);
            await page.click('#copy');
            await settled(page);
            await page.evaluate(() => window.scrollTo(0, 0));
            const placed = await page.evaluate(() => {
                const bottom = (id) => document.getElementById(id).getBoundingClientRect().bottom;
                const area = document.getElementById('page');
                return {
                    code: bottom('code') <= innerHeight,
                    copy: bottom('copy') <= innerHeight,
                    close: bottom('next') <= innerHeight,
                    analysisScrolls: area.scrollHeight > area.clientHeight,
                    analysisFocusable: area.tabIndex === 0,
                };
            });
            assert.deepEqual(placed, {
                code: true,
                copy: true,
                close: true,
                analysisScrolls: true,
                analysisFocusable: true,
            });
            assert.equal(await text(page, '#score'), 'Правильных ответов: 0');
            assert.equal(await visible(page, '.score-label'), true, 'the score has a visible label');
        });
    }

    test('the progress shows as a bar beside "N Из 75", read once', async (t) => {
        const page = await phonePage(t, PHONES[0]);
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        for (let press = 0; press < 6; ++press)
            await page.click('#next');
        await settled(page);
        const progress = await page.evaluate(() => {
            const bar = document.getElementById('progress-bar');
            const numbers = document.querySelector('#progress p').getBoundingClientRect();
            const box = bar.getBoundingClientRect();
            return {
                value: bar.value,
                max: bar.max,
                hiddenFromReaders: bar.getAttribute('aria-hidden'),
                beside: Math.abs(box.top + box.height / 2 - (numbers.top + numbers.height / 2)) < numbers.height,
                wide: box.width > 100,
            };
        });
        assert.deepEqual(progress, { value: 6, max: 75, hiddenFromReaders: 'true', beside: true, wide: true });
        assert.equal(await text(page, '#progress p'), '6 Из 75');
        assert.equal(await visible(page, '#progress-bar'), true);
    });
});

for (const scheme of ['dark', 'forced']) {
    const title = (browserName) => `${browserName}, ${scheme === 'dark' ? 'the dark scheme' : 'forced colours'}`;
    forEachBrowser({ timeout: 900_000, scheme, title }, (env) => {
        test('axe-core finds nothing on any screen', async (t) => {
            const { page } = await env.newPage(t);
            await emulateScheme(page, env.name, scheme);
            await page.setViewport(PHONES[0]);
            await page.goto(env.site.url, { waitUntil: 'load' });
            const applied = await page.evaluate(() => ({
                dark: matchMedia('(prefers-color-scheme: dark)').matches,
                forced: matchMedia('(forced-colors: active)').matches,
                paper: getComputedStyle(document.querySelector('.screen')).backgroundColor,
            }));
            if (scheme === 'dark') {
                assert.equal(applied.dark, true);
                assert.equal(applied.paper, 'rgb(27, 33, 41)', 'the page follows the dark scheme');
            } else {
                assert.equal(applied.forced, true);
            }
            const found = [];
            await walkTheScreens(page, async (screen) => {
                found.push(...(await axeViolations(page)).map((violation) => `${screen}: ${violation}`));
            });
            assert.deepEqual(found, []);
        });
    });
}
