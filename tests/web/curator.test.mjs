// SPDX-License-Identifier: MIT
// The curator's page, curator.html, in Chromium and in Firefox ESR: the
// generator window's lists, texts and defaults; the desktop's number for the
// generator's examples and for random nicks (held against
// kervistest-access-number), errors included; the nick field that takes only
// Windows-1251 text; the table of pasted codes analysed as the desktop does;
// the keyboard; axe-core; 360 CSS pixels; a start without the network; and
// no way to it from the testee's page.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import {
    ROOT,
    SITE,
    axeViolations,
    bankCp1251,
    fingerprintOf,
    forEachBrowser,
    layOutUpdatedSite,
    numbersNatively,
    serveFor,
    siteFile,
    text,
    untilServiceWorkerControls,
    visible,
    watch,
} from './harness.mjs';
import { pagesOf, pastedCodes } from './pastedcodes.mjs';

const DESIGN_TEXTS = {
    '#generator label[for="nick"]': 'Ник тестируемого:',
    '#generator .when:nth-of-type(1) legend': 'укажите дату  тестирования (компьютер тестируемого): ',
    '#generator .when:nth-of-type(2) legend': 'укажите время начала тестирования (компьютер тестируемого):',
    '#get-number': 'Получить',
    '#check': 'Проверить',
};
const NOTE =
    'тестируемый может начать после того, как введет свой логин\n' +
    'и сгенерируемый тут пароль. Начало тестирования доступно\n' +
    ' в течении 10 минут, указанных при генерации';

// 1,643 "d" and two spaces: a code text of 4,933 digits, in the extended
// range at TimeSum 1 and beyond it at TimeSum 2.
const LONGEST_IN_RANGE = `${'d'.repeat(1643)}  `;

// The generator's examples as the window gives them under a comma, with the
// lists' positions (0 for each first entry).
const EXAMPLES = [
    { name: 'abc on 10 March at 12:10', nick: 'abc', day: 9, month: 2, hour: 12, slot: 1, shows: '24497475' },
    { name: 'abc as the window opens', nick: 'abc', day: 0, month: 0, hour: 0, slot: 0, shows: '979899' },
    { name: 'abc at the largest TimeSum', nick: 'abc', day: 30, month: 11, hour: 23, slot: 5, shows: '68592930' },
    { name: 'abcdef at TimeSum 2', nick: 'abcdef', day: 0, month: 0, hour: 0, slot: 1, shows: '1,9597982002022E15' },
    { name: 'abcdef at TimeSum 1', nick: 'abcdef', day: 0, month: 0, hour: 0, slot: 0, shows: '979899100101102' },
    { name: 'a trailing space', nick: 'abc ', day: 0, month: 0, hour: 0, slot: 0, shows: '97989932' },
    { name: 'Cyrillic letters', nick: 'Ёлка', day: 0, month: 0, hour: 0, slot: 0, shows: '168235234224' },
    { name: '2 March 10:20', nick: 'abc', day: 1, month: 2, hour: 10, slot: 2, shows: '15678384' },
    { name: '1 March 11:20', nick: 'abc', day: 0, month: 2, hour: 11, slot: 2, shows: '15678384' },
    { name: '31 February', nick: 'abc', day: 30, month: 1, hour: 0, slot: 0, shows: '31356768' },
    { name: '4,933 digits in range', nick: LONGEST_IN_RANGE, day: 0, month: 0, hour: 0, slot: 0, shows: '1,001001001001E4932' },
];
const FAILURES = [
    { name: 'an empty nick', nick: '', day: 0, month: 0, hour: 0, slot: 0, error: "'' is not a valid floating point value." },
    { name: 'a product past the range', nick: LONGEST_IN_RANGE, day: 0, month: 0, hour: 0, slot: 1, error: 'Floating point overflow.' },
];

// A fixed draw of nicks of 1 to 60 characters (one in twenty up to 1,700)
// from every character with a Windows-1251 code but the controls, with
// positions of every list: the same set on every run.
function randomChoices(count) {
    const decoder = new TextDecoder('windows-1251');
    const characters = [];
    for (let byte = 0x20; byte <= 0xff; ++byte) {
        if (byte !== 0x7f && byte !== 0x98)
            characters.push(decoder.decode(Uint8Array.of(byte)));
    }
    let state = 0x2545f491;
    const next = (bound) => {
        state ^= state << 13;
        state ^= state >>> 17;
        state ^= state << 5;
        return (state >>> 0) % bound;
    };
    return Array.from({ length: count }, () => {
        const length = next(20) === 0 ? 1 + next(1700) : 1 + next(60);
        const nick = Array.from({ length }, () => characters[next(characters.length)]).join('');
        return { nick, day: next(31), month: next(12), hour: next(24), slot: next(6) };
    });
}

// "Получить" for each choice as the curator makes it: the nick put into its
// field as a paste does, the lists set, the button pressed. Gives what the
// number field and the error then show.
const getNumbers = (page, choices) =>
    page.evaluate((choices) => {
        const nick = document.getElementById('nick');
        const lists = ['day', 'month', 'hour', 'slot'].map((id) => document.getElementById(id));
        return choices.map((choice) => {
            nick.value = choice.nick;
            nick.dispatchEvent(new Event('input', { bubbles: true }));
            lists.forEach((list, k) => {
                list.selectedIndex = [choice.day, choice.month, choice.hour, choice.slot][k];
            });
            document.getElementById('get-number').click();
            return {
                nick: nick.value === choice.nick,
                number: document.getElementById('number').value,
                error: document.getElementById('number-error').textContent,
            };
        });
    }, choices);

// Until the service worker controls the page and keeps what it loaded.
const untilKeptOffline = async (page) => {
    await untilServiceWorkerControls(page);
    await page.waitForFunction(() => document.documentElement.dataset.offline === 'kept', { polling: 20 });
};

const untilReady = (page) =>
    page.waitForFunction(() => !document.getElementById('tools').hasAttribute('aria-busy'), { polling: 10 });

const pageSeparator = (page) =>
    page.evaluate(() => new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal').value);

forEachBrowser({ timeout: 600_000 }, (env) => {
    const { name } = env;
    // The curator's page in a context of its own, its rules loaded.
    // Chromium is told the user's language is Russian; Firefox ESR keeps
    // its English one, whose separator is ".".
    async function curatorPage(t, { viewport } = {}) {
        const { site } = env;
        const { page } = await env.newPage(t);
        if (viewport)
            await page.setViewport(viewport);
        if (name === 'chromium') {
            const cdp = await page.createCDPSession();
            await cdp.send('Emulation.setLocaleOverride', { locale: 'ru-RU' });
        }
        const seen = await watch(page, site.origin);
        await page.goto(`${site.url}curator.html`, { waitUntil: 'load' });
        await untilReady(page);
        return { page, seen };
    }

    test("opens as the generator window does, with the build's bank named", async (t) => {
        const { page, seen } = await curatorPage(t);
        for (const [selector, expected] of Object.entries(DESIGN_TEXTS))
            assert.equal(await page.$eval(selector, (node) => node.textContent), expected, selector);
        const note = await page.$eval('.note', (paragraph) =>
            [...paragraph.childNodes].map((node) => (node.nodeName === 'BR' ? '\n' : node.textContent)).join(''),
        );
        assert.equal(note, NOTE);
        const lists = await page.evaluate(() =>
            ['day', 'month', 'hour', 'slot'].map((id) => {
                const list = document.getElementById(id);
                return { entries: [...list.options].map((option) => option.text), chosen: list.selectedIndex };
            }),
        );
        const range = (from, to) => Array.from({ length: to - from + 1 }, (_, k) => String(from + k));
        assert.deepEqual(lists, [
            { entries: range(1, 31), chosen: 0 },
            {
                entries: ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'],
                chosen: 0,
            },
            { entries: range(0, 23), chosen: 0 },
            { entries: ['00', '10', '20', '30', '40', '50'], chosen: 0 },
        ]);
        const fields = await page.evaluate(() =>
            ['code', 'nick', 'year', 'number'].map((id) => document.getElementById(id).value),
        );
        assert.deepEqual(fields, ['Сюда ввести код', '', '2010', '']);
        const names = await page.evaluate(() =>
            ['day', 'month', 'year', 'hour', 'slot'].map((id) => document.getElementById(id).getAttribute('aria-label')),
        );
        assert.deepEqual(names, ['День', 'Месяц', 'Год', 'Часы', 'Минуты']);
        assert.equal(await text(page, '#fingerprint'), fingerprintOf(bankCp1251()));
        assert.deepEqual(seen.errors, []);
        assert.deepEqual(seen.outside, []);
        assert.deepEqual(await seen.violations(), []);
    });

    test("gives the generator window's numbers and errors for its examples", async (t) => {
        const { page } = await curatorPage(t);
        const separator = await pageSeparator(page);
        if (name === 'chromium')
            assert.equal(separator, ',', 'Russian settings give the comma');
        const expected = EXAMPLES.map(({ shows }) => shows.replace(',', separator));
        const shown = await getNumbers(page, EXAMPLES);
        assert.deepEqual(
            shown.map(({ number }) => number),
            expected,
        );
        assert.deepEqual(
            shown.map(({ error }) => error),
            EXAMPLES.map(() => ''),
        );
        assert.deepEqual(numbersNatively(EXAMPLES, separator), expected, 'the desktop agrees');

        // A failure names itself and leaves the last number in place.
        for (const failure of FAILURES) {
            const [before, after] = await getNumbers(page, [EXAMPLES[0], failure]);
            assert.equal(before.error, '');
            assert.deepEqual(after, { nick: true, number: EXAMPLES[0].shows, error: failure.error }, failure.name);
            assert.deepEqual(numbersNatively([failure], separator), [`error: ${failure.error}`]);
        }
        // The year is only shown.
        await page.$eval('#year', (year) => {
            year.value = '1999';
        });
        assert.equal((await getNumbers(page, [EXAMPLES[0]]))[0].number, EXAMPLES[0].shows);
    });

    test("gives the desktop's number for 400 random nicks", async (t) => {
        const { page } = await curatorPage(t);
        const choices = randomChoices(400);
        const shown = await getNumbers(page, choices);
        const expected = numbersNatively(choices, await pageSeparator(page));
        const differences = shown
            .map(({ nick, number, error }, k) => ({ k, nick, got: error ? `error: ${error}` : number, expected: expected[k] }))
            .filter(({ nick, got, expected }) => !nick || got !== expected);
        assert.deepEqual(differences, []);
    });

    test('the nick field takes only text with Windows-1251 codes', async (t) => {
        const { page } = await curatorPage(t);
        await page.focus('#nick');
        const typed = await page.evaluate(() => {
            const nick = document.getElementById('nick');
            const steps = [];
            for (const piece of ['Ёлка ', '中', 'abc', '\uFEFF', '😀', '№1']) {
                document.execCommand('insertText', false, piece);
                steps.push([nick.value, nick.selectionStart]);
            }
            return steps;
        });
        assert.deepEqual(typed, [
            ['Ёлка ', 5],
            ['Ёлка ', 5],
            ['Ёлка abc', 8],
            ['Ёлка abc', 8],
            ['Ёлка abc', 8],
            ['Ёлка abc№1', 10],
        ]);
    });

    test('analyses the table of pasted codes as the desktop does', async (t) => {
        const { page } = await curatorPage(t);
        for (const code of pastedCodes) {
            await page.$eval('#code', (field, value) => {
                field.value = value;
            }, code.input);
            await page.click('#check');
            assert.equal(await text(page, '#score-count'), String(code.count), `${code.name}: the count`);
            assert.equal(await text(page, '#analysis-error'), code.error, `${code.name}: the error`);
            const pages = await pagesOf(page, code);
            assert.equal(pages.shown, pages.expected, `${code.name}: the page`);
            assert.equal(pages.name, 'Результат');
        }
    });

    test('a click into the code field selects its text, so that a paste replaces it', async (t) => {
        const { page } = await curatorPage(t);
        await page.click('#code');
        assert.deepEqual(
            await page.$eval('#code', (field) => [field.selectionStart, field.selectionEnd]),
            [0, 'Сюда ввести код'.length],
        );
        const code = pastedCodes.find((c) => c.count === 75 && c.error === '');
        await page.evaluate((input) => document.execCommand('insertText', false, input), code.input);
        assert.equal(await page.$eval('#code', (field) => field.value), code.input);
        await page.keyboard.press('Enter');
        assert.equal(await text(page, '#score-count'), '75');
        assert.equal(await text(page, '#analysis-error'), '');
    });

    test('runs from the keyboard: Tab goes down the page, Enter presses the button beside', async (t) => {
        const { page } = await curatorPage(t);
        const order = [];
        await page.focus('#bank');
        for (let step = 0; step < 10; ++step) {
            await page.keyboard.press('Tab');
            order.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(order, ['code', 'check', 'nick', 'day', 'month', 'year', 'hour', 'slot', 'get-number', 'number']);
        await page.focus('#nick');
        await page.keyboard.type('abc');
        await page.keyboard.press('Enter');
        assert.equal(await page.$eval('#number', (field) => field.value), '979899');
        assert.match(await text(page, '#number-status'), /979899$/);
    });

    test('axe-core finds nothing, at start, after an analysis and after an error', async (t) => {
        const { page } = await curatorPage(t);
        assert.deepEqual(await axeViolations(page), [], 'at start');
        const wrong = pastedCodes.find((c) => c.count === 0 && c.error === '');
        await page.$eval('#code', (field, value) => {
            field.value = value;
        }, wrong.input);
        await page.click('#check');
        await getNumbers(page, [FAILURES[0]]);
        assert.notEqual(await text(page, '#number-error'), '');
        assert.deepEqual(await axeViolations(page), [], 'after an analysis and an error');
    });

    test('at 360 CSS pixels nothing scrolls sideways and every control takes a finger', async (t) => {
        const { page } = await curatorPage(t, { viewport: { width: 360, height: 640 } });
        const wrong = pastedCodes.find((c) => c.count === 0 && c.error === '');
        const look = () =>
            page.evaluate(() => {
                const controls = [...document.querySelectorAll('button, input, select')].filter(
                    (control) => control.getClientRects().length > 0,
                );
                return {
                    sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
                    small: controls
                        .map((control) => ({ id: control.id, box: control.getBoundingClientRect() }))
                        .filter(({ box }) => box.width < 44 || box.height < 44)
                        .map(({ id, box }) => `${id}: ${box.width} × ${box.height}`),
                };
            });
        assert.deepEqual(await look(), { sideways: 0, small: [] }, 'at start');
        await page.$eval('#code', (field, value) => {
            field.value = value;
        }, wrong.input);
        await page.click('#check');
        await getNumbers(page, [FAILURES[1], EXAMPLES.at(-1)]);
        assert.deepEqual(await look(), { sideways: 0, small: [] }, 'after an analysis and a long number');
        // The page of 75 wrong answers scrolls in its own box, which leaves
        // the generator within a screen of the code field.
        const box = await page.$eval('#page', (area) => ({
            height: area.getBoundingClientRect().height,
            scrolls: area.scrollHeight > area.clientHeight,
            focusable: area.tabIndex === 0,
        }));
        assert.ok(box.height <= 640 / 2, `the analysis is ${box.height} px high`);
        assert.equal(box.scrolls, true);
        assert.equal(box.focusable, true, 'a keyboard can scroll it');
    });

    // A site of its own in a folder of its own, which a test may
    // redeploy.
    async function ownSite(t) {
        const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-site-'));
        cpSync(SITE, folder, { recursive: true });
        const { context } = await env.newPage(t);
        const own = await serveFor(t, folder);
        t.after(() => rmSync(folder, { recursive: true, force: true }));
        return { folder, own, context };
    }

    test('after the first visit it works without the network', async (t) => {
        const { own, context } = await ownSite(t);
        const page = await context.newPage();
        await page.goto(`${own.url}curator.html`, { waitUntil: 'load' });
        await untilKeptOffline(page);
        own.fail('down');
        await page.reload({ waitUntil: 'load' });
        await untilReady(page);
        assert.equal(await text(page, '#load-error'), '');
        const [shown] = await getNumbers(page, [EXAMPLES[1]]);
        assert.equal(shown.number, '979899');
        await page.click('#check');
        assert.equal(await text(page, '#score-count'), '0');
        assert.match(await text(page, '#analysis-error'), /is not a valid integer value/);
    });

    test("a testee's visit fetches nothing of the curator's module", async (t) => {
        const { own, context } = await ownSite(t);
        const page = await context.newPage();
        await page.goto(own.url, { waitUntil: 'load' });
        await untilKeptOffline(page);
        await page.waitForFunction(() => document.documentElement.dataset.rules === 'ready');
        assert.deepEqual(
            own.requests.filter((url) => url.includes('kervistest-curator')),
            [],
        );
        assert.ok(own.requests.some((url) => /^\/kervistest\.[0-9a-f]{8}\.wasm$/.test(url)), "the testee's module");
    });

    test("a new build keeps the curator's page offline where it was used", async (t) => {
        const { folder, own, context } = await ownSite(t);
        const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
        t.after(() => rmSync(updated, { recursive: true, force: true }));
        const update = layOutUpdatedSite(updated);
        const first = await context.newPage();
        await first.goto(`${own.url}curator.html`, { waitUntil: 'load' });
        await untilKeptOffline(first);
        await first.close();

        // The host is redeployed; a visit while it is up brings the new
        // worker, which keeps the new build's curator's page too.
        for (const file of readdirSync(folder))
            rmSync(path.join(folder, file), { force: true });
        cpSync(updated, folder, { recursive: true });
        const newBuild = readFileSync(path.join(updated, 'curator.html'), 'utf8').match(/data-build="([0-9a-f]{8})"/)[1];
        const second = await context.newPage();
        await second.goto(`${own.url}curator.html`, { waitUntil: 'load' });
        await second.waitForFunction(
            async (build) => {
                const registration = await navigator.serviceWorker.getRegistration();
                return (
                    registration?.active?.state === 'activated' &&
                    registration.installing === null &&
                    registration.waiting === null &&
                    (await caches.keys()).some((name) => name.endsWith(`-${build}`))
                );
            },
            { polling: 50 },
            newBuild,
        );
        await second.close();

        own.fail('down');
        const offline = await context.newPage();
        await offline.goto(`${own.url}curator.html`, { waitUntil: 'load' });
        await untilReady(offline);
        assert.equal(await text(offline, '#load-error'), '');
        assert.equal(await text(offline, '#fingerprint'), update.fingerprint);
        const [shown] = await getNumbers(offline, [EXAMPLES[1]]);
        assert.equal(shown.number, '979899');
    });

    test('a module that does not load is said, and nothing is left to press', async (t) => {
        const { page } = await env.newPage(t);
        const failing = await serveFor(t);
        failing.fail(404, '.wasm');
        await page.goto(`${failing.url}curator.html`, { waitUntil: 'load' });
        await page.waitForFunction(() => document.documentElement.dataset.rules === 'failed');
        assert.equal(
            await text(page, '#load-error'),
            'Страница не загрузилась: проверьте связь и обновите страницу.',
        );
        assert.equal(await page.$eval('#check', (button) => button.disabled), true);
        assert.equal(await page.$eval('#get-number', (button) => button.disabled), true);
        assert.equal(await visible(page, '#load-error'), true);
    });
});

test("no control of the testee's page leads to the curator's", () => {
    const testeeFiles = ['index.html', siteFile(/^app\.[0-9a-f]{8}\.js$/), siteFile(/^shared\.[0-9a-f]{8}\.js$/)];
    for (const file of testeeFiles) {
        const content = readFileSync(path.join(SITE, file), 'utf8');
        assert.doesNotMatch(content, /curator\.html|href=["']?[^"'>]*curator/i, file);
    }
    assert.doesNotMatch(readFileSync(path.join(ROOT, 'web/site/index.html'), 'utf8'), /<a\s/i);
});
