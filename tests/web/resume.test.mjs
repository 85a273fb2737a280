// SPDX-License-Identifier: MIT
// A reload loses nothing, in Chromium and in Firefox ESR: a reload at
// question 60, and Back then Forward, come back to the same question with
// its answers in the same rows and the same one checked, and the code at the
// end holds every answer given, before and after; the result with its edited
// code and its analysis comes back as it stood; a new tab starts a new run;
// "закрыть" ends it; a saved form the rules refuse starts anew; leaving asks
// first while a test is under way, and a pull does not reload.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    acceptLeaving,
    forEachBrowser,
    pressThroughTest,
    questionCode,
    readBank,
    settled,
    text,
    visible,
} from './harness.mjs';

const bank = readBank();

// The question screen, and which answer of the bank stands in each row.
function readQuestion(page) {
    return page.evaluate(() => ({
        number: document.getElementById('question-number').textContent,
        question: document.getElementById('page-text').textContent.trim(),
        answers: [...document.querySelectorAll('#answers .answer span')].map((s) => s.textContent),
        checked: [...document.querySelectorAll('#answers input')].findIndex((o) => o.checked),
        focused: [...document.querySelectorAll('#answers input')].indexOf(document.activeElement),
        bar: [document.getElementById('progress-bar').value, document.getElementById('progress-bar').max],
    }));
}

// The group the code gets for the answer in `row` of this screen.
function groupOf(screen, row) {
    const k = bank.byText.get(screen.question);
    assert.notEqual(k, undefined, `"${screen.question}" is a question of the bank`);
    return `${questionCode(k)}${bank.questions[k].answers.indexOf(screen.answers[row]) + 1}`;
}

// Until the test screen is back after a reload or a return.
async function backOnTheTest(page) {
    await page.waitForSelector('#test:not([hidden])');
    await settled(page);
}

const leaving = (page) =>
    page.evaluate(() => {
        const event = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
    });

// The ways back to a tab: each leaves it and brings it back.
const returns = [
    { name: 'a reload', comeBack: (page) => page.reload({ waitUntil: 'load' }) },
    {
        name: 'Back then Forward',
        // The history is walked by the page itself: a page restored from the
        // browser's back-forward cache fires no load event to wait for.
        comeBack: async (page) => {
            await page.evaluate(() => history.back());
            await page.waitForFunction(() => location.pathname === '/icon-page', { polling: 50 });
            await page.evaluate(() => history.forward());
            await page.waitForFunction(() => location.search.startsWith('?build='), { polling: 50 });
        },
    },
];

forEachBrowser({ timeout: 900_000 }, (env) => {
    async function freshPage(t) {
        const { site } = env;
        const { context, page } = await env.newPage(t);
        const asked = acceptLeaving(page);
        // A page of the host before the site's, for Back to go to.
        await page.goto(`${site.url}icon-page`, { waitUntil: 'load' });
        await page.goto(site.url, { waitUntil: 'load' });
        return { page, context, asked };
    }

    for (const { name, comeBack } of returns) {
        test(`${name} at question 60 comes back to it, and the code holds every answer`, async (t) => {
            const { page } = await freshPage(t);
            assert.equal(await leaving(page), false, 'no test under way: leaving asks nothing');
            await page.click('#enter');
            await backOnTheTest(page);
            await page.click('#next');
            await settled(page);
            const groups = [];
            for (let step = 0; step < 59; ++step) {
                const screen = await readQuestion(page);
                const row = (step * 3 + 1) % 4;
                groups.push(groupOf(screen, row));
                await page.click(`#answers .answer:nth-child(${row + 1}) span`);
                await page.click('#next');
                await settled(page);
            }
            await page.click('#answers .answer:nth-child(3) span');
            const before = await readQuestion(page);
            assert.equal(before.number, '60');
            assert.equal(await leaving(page), true, 'leaving asks first');

            await comeBack(page);
            await backOnTheTest(page);
            const after = await readQuestion(page);
            assert.deepEqual(
                { ...after, focused: undefined },
                { ...before, checked: 2, focused: undefined },
                'the same question, rows and checked answer',
            );
            assert.equal(after.focused, 2, 'the checked answer has the focus');
            assert.deepEqual(after.bar, [60, 75]);
            assert.equal(await text(page, '#page-name'), 'Вопрос 60 из 75');
            assert.equal(await page.title(), 'Тестирование от Кервис');
            assert.equal(await leaving(page), true, 'leaving still asks first');

            for (let step = 59; step < 75; ++step) {
                const screen = await readQuestion(page);
                const row = step === 59 ? 2 : step % 4;
                groups.push(groupOf(screen, row));
                await page.click(`#answers .answer:nth-child(${row + 1}) span`);
                await page.click('#next');
                await settled(page);
            }
            const code = await page.$eval('#code', (field) => field.value);
            assert.deepEqual(code.match(/.{3}/g), groups, 'the code, group by group');
        });
    }

    test('the result comes back with the code as edited and its analysis', async (t) => {
        const { page } = await freshPage(t);
        await pressThroughTest(page);
        const code = await page.$eval('#code', (field) => field.value);
        const edited = `${code.slice(0, 2)}2${code.slice(3)}`;
        await page.$eval('#code', (field, value) => {
            field.value = value;
        }, edited);
        await page.click('#copy');
        await settled(page);
        await page.$eval('#code', (field) => {
            field.value = 'x';
            field.dispatchEvent(new Event('input'));
        });
        const before = await page.evaluate(() => ({
            score: document.getElementById('score').textContent,
            page: document.getElementById('page-text').innerHTML,
        }));
        await page.reload({ waitUntil: 'load' });
        await backOnTheTest(page);
        const after = await page.evaluate(() => ({
            score: document.getElementById('score').textContent,
            page: document.getElementById('page-text').innerHTML,
        }));
        assert.deepEqual(after, before);
        assert.equal(await page.$eval('#code', (field) => field.value), 'x');
        assert.equal(await visible(page, '#score'), true);
        assert.equal(await text(page, '#next'), 'закрыть');
        assert.equal(await visible(page, '#answers'), false);

        // "закрыть" ends the run: a reload then shows the entry screen.
        await page.click('#next');
        await page.waitForSelector('#entry:not([hidden])');
        assert.equal(await leaving(page), false);
        await page.reload({ waitUntil: 'load' });
        assert.equal(await visible(page, '#entry'), true);
        assert.deepEqual(await page.evaluate(() => [Object.keys(sessionStorage), location.search]), [[], '']);
    });

    test('a new tab starts a new run', async (t) => {
        const { page, context } = await freshPage(t);
        await page.click('#enter');
        await backOnTheTest(page);
        await page.click('#next');
        await settled(page);
        const other = await context.newPage();
        await other.goto(env.site.url, { waitUntil: 'load' });
        assert.equal(await visible(other, '#entry'), true);
        await other.click('#enter');
        await backOnTheTest(other);
        assert.equal(await text(other, '#page-name'), 'Инструкция');
        // The first tab goes on where it was.
        assert.equal(await text(page, '#page-name'), 'Вопрос 1 из 75');
    });

    // Saved forms the rules refuse, put into the tab's storage by hand.
    for (const [name, saved] of [
        ['no saved run at all', 'x'],
        ['a run of another bank', 'kervistest-run 1 00000000\nstep -1\n'],
    ]) {
        test(`a saved form that is ${name} starts anew`, async (t) => {
            const { page } = await freshPage(t);
            await page.evaluate((form) => {
                sessionStorage.setItem('kervistest-run', form);
                history.replaceState(null, '', `?build=${document.documentElement.dataset.build}`);
            }, saved);
            await page.reload({ waitUntil: 'load' });
            await page.waitForSelector('#entry:not([hidden])');
            await settled(page);
            assert.equal(await page.title(), 'Вход');
            assert.deepEqual(await page.evaluate(() => Object.keys(sessionStorage)), []);
            await page.click('#enter');
            await backOnTheTest(page);
            assert.equal(await text(page, '#page-name'), 'Инструкция');
        });
    }

    test('a pull at the top does not reload the page', async (t) => {
        const { page } = await freshPage(t);
        const overscroll = await page.evaluate(() =>
            [document.documentElement, document.body].map((node) => getComputedStyle(node).overscrollBehaviorY),
        );
        assert.deepEqual(overscroll, ['none', 'none']);
    });
});
