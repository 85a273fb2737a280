// SPDX-License-Identifier: MIT
// The testee's whole road in Chromium and in Firefox ESR, once by mouse and
// once by keyboard alone: the screens and their texts, the focus after every
// press, the code checked group by group against the answers chosen (found
// in data/questions.txt, not in the build), the analysis held against the
// desktop's, axe-core on every screen, and that nothing leaves the page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
    analyseNatively,
    axeViolations,
    bankCp1251,
    fingerprintOf,
    forEachBrowser,
    pressThroughTest,
    questionCode,
    readBank,
    settled,
    text,
    visible,
    watch,
} from './harness.mjs';

const bank = readBank();

async function expectNoAxeViolation(page, screen) {
    assert.deepEqual(await axeViolations(page), [], `axe-core on the screen "${screen}"`);
}

async function focusedId(page) {
    return page.evaluate(() => document.activeElement?.id ?? '');
}

// The question screen as the testee sees it.
function readQuestionScreen(page) {
    return page.evaluate(() => {
        const options = [...document.querySelectorAll('#answers input')];
        return {
            number: document.getElementById('question-number').textContent,
            total: document.getElementById('question-total').textContent,
            ofLabel: document.querySelector('#progress span:nth-child(2)').textContent,
            pageName: document.getElementById('page-name').textContent,
            question: document.getElementById('page-text').textContent.trim(),
            answers: [...document.querySelectorAll('#answers .answer span')].map((s) => s.textContent),
            checked: options.findIndex((option) => option.checked),
            focused: options.indexOf(document.activeElement),
            nextCaption: document.getElementById('next').textContent,
            // The group is named by the question on screen.
            groupName: document
                .getElementById(document.getElementById('answers').getAttribute('aria-labelledby'))
                .textContent.trim(),
        };
    });
}

async function press(page, input, selector, key = 'Enter') {
    if (input === 'mouse') {
        await page.click(selector);
    } else {
        assert.equal(await focusedId(page), selector.slice(1), `the focus before ${key}`);
        await page.keyboard.press(key);
    }
    await settled(page);
}

// Checks the answer in `row` the testee's way: a click on its caption, or
// the arrow key from the checked top answer.
async function choose(page, input, row) {
    if (input === 'mouse') {
        await page.click(`#answers .answer:nth-child(${row + 1}) span`);
    } else {
        for (let step = 0; step < row; ++step)
            await page.keyboard.press('ArrowDown');
        await page.keyboard.press('Tab');
    }
}

async function readClipboard(page, expected) {
    for (let attempt = 0; attempt < 20; ++attempt) {
        const copied = await page.evaluate(() => navigator.clipboard.readText()).catch((e) => `(${e})`);
        if (copied === expected)
            return copied;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return page.evaluate(() => navigator.clipboard.readText()).catch((e) => `(${e})`);
}

async function takeWholeTest(t, env, input) {
    const { site, name: browserName } = env;
    const { context, page } = await env.newPage(t);
    if (browserName === 'chromium')
        await context.overridePermissions(site.origin, ['clipboard-read', 'clipboard-sanitized-write']);
    await page.setViewport({ width: 900, height: 700 });
    const seen = await watch(page, site.origin);
    await page.goto(site.url, { waitUntil: 'load' });

    // The entry screen.
    assert.equal(await page.title(), 'Вход');
    assert.equal(await text(page, '#enter'), 'Вход');
    assert.equal(await text(page, '#cancel'), 'Отмена');
    assert.equal(await text(page, '.greeting'), 'Удачи');
    await expectNoAxeViolation(page, 'Вход');
    if (input === 'keyboard') {
        await page.keyboard.press('Tab');
        assert.equal(await focusedId(page), 'enter', 'the first Tab reaches "Вход"');
    }
    await press(page, input, '#enter');
    await page.waitForSelector('#test:not([hidden])');

    // The introduction.
    assert.equal(await page.title(), 'Тестирование от Кервис');
    assert.equal(await text(page, '#page-name'), 'Инструкция');
    assert.match(await text(page, '#page-text'), /нажмите "Начать тестирование"/);
    // The page area is announced when it changes, under its page's name.
    const pageArea = await page.$eval('#page', (area) => ({
        live: area.getAttribute('aria-live'),
        name: document.getElementById(area.getAttribute('aria-labelledby'))?.id,
        holdsText: area.contains(document.getElementById('page-text')),
    }));
    assert.deepEqual(pageArea, { live: 'polite', name: 'page-name', holdsText: true });
    assert.equal(await text(page, '#next'), 'Начать тестирование');
    assert.equal(await focusedId(page), 'next');
    assert.equal(await visible(page, '#answers'), false);
    await expectNoAxeViolation(page, 'Инструкция');

    await press(page, input, '#next', ' ');

    const expectedGroups = [];
    const shownQuestions = new Set();
    let expectedRight = 0;
    for (let step = 0; step < 75; ++step) {
        if (input === 'mouse') {
            // A pointer's press moves the focus once the question is painted
            // and the browser idle.
            await page
                .waitForFunction(() => document.activeElement === document.querySelector('#answers input'), {
                    polling: 5,
                    timeout: 5000,
                })
                .catch(async () =>
                    assert.fail(`question ${step + 1}: the focus is on ${await page.evaluate(() => document.activeElement?.outerHTML)}`),
                );
        }
        const screen = await readQuestionScreen(page);
        const where = `question ${step + 1} (${browserName}, ${input})`;
        assert.equal(screen.number, String(step + 1), where);
        assert.equal(screen.ofLabel, 'Из', where);
        assert.equal(screen.total, '75', where);
        assert.equal(screen.pageName, `Вопрос ${step + 1} из 75`, where);
        assert.equal(screen.nextCaption, 'продолжить', where);
        assert.equal(screen.checked, 0, `${where}: the top answer is checked`);
        assert.equal(screen.focused, 0, `${where}: the checked top answer has the focus`);
        assert.equal(screen.groupName, screen.question, `${where}: the group is named by the question`);
        const k = bank.byText.get(screen.question);
        assert.notEqual(k, undefined, `${where}: "${screen.question}" is a question of the bank`);
        assert.ok(!shownQuestions.has(k), `${where}: question ${k} is shown once`);
        shownQuestions.add(k);
        assert.deepEqual(
            [...screen.answers].sort(),
            [...bank.questions[k].answers].sort(),
            `${where}: the four answers of the question`,
        );
        if (step === 0)
            await expectNoAxeViolation(page, 'Вопрос 1 из 75');

        // Every row in turn, so that right and wrong answers both go in.
        const row = (step * 3 + 1) % 4;
        const option = bank.questions[k].answers.indexOf(screen.answers[row]) + 1;
        expectedGroups.push(`${questionCode(k)}${option}`);
        expectedRight += option === 1 ? 1 : 0;
        await choose(page, input, row);
        if (input === 'keyboard')
            assert.equal(await focusedId(page), 'next', `${where}: Tab goes on to "продолжить"`);
        const checked = await page.$$eval('#answers input', (o) => o.findIndex((x) => x.checked));
        assert.equal(checked, row, `${where}: the chosen row is checked`);
        await press(page, input, '#next', step % 2 ? ' ' : 'Enter');
    }

    // The summary and the code.
    assert.equal(await text(page, '#page-name'), 'Результат');
    assert.equal(
        await text(page, '#page-text'),
        `Правильных ответов: ${expectedRight} из 75 вопросов` +
            'передайте своему куратору код, написанный ниже, для анализа результатов',
    );
    assert.equal(await text(page, '#next'), 'закрыть');
    assert.equal(await focusedId(page), 'copy', 'the focus is on "Скопировать" at the end');
    assert.equal(await visible(page, '#answers'), false);
    assert.equal(await visible(page, '#progress'), false);
    const code = await page.$eval('#code', (field) => field.value);
    assert.equal(code.length, 225, 'a code of 75 groups of three');
    code.match(/.{3}/g).forEach((group, i) => {
        assert.equal(group, expectedGroups[i], `group ${i + 1} of the code`);
    });
    // The bank beside the code, for the curator, who reads the code by it.
    assert.equal(await visible(page, '#code-bank'), true);
    assert.equal(await text(page, '#code-bank'), `Банк вопросов: ${fingerprintOf(bankCp1251())}`);
    await expectNoAxeViolation(page, 'Результат');

    // "Скопировать": the code on the clipboard and its analysis, as the desktop's.
    await press(page, input, '#copy');
    await page.waitForSelector('#score:not([hidden])');
    assert.equal(await readClipboard(page, code), code, 'the code on the clipboard');
    const desktop = analyseNatively(code);
    assert.equal(desktop.count, expectedRight, "the desktop's count");
    assert.equal(await text(page, '#score-count'), String(desktop.count), "the browser's count");
    const pages = await page.evaluate((desktopHtml) => {
        const parsed = document.createElement('template');
        parsed.innerHTML = desktopHtml;
        return { desktop: parsed.innerHTML, browser: document.getElementById('page-text').innerHTML };
    }, desktop.html);
    assert.equal(pages.browser, pages.desktop, "the browser's analysis page is the desktop's");
    const wrongShown = (await text(page, '#page-text')).split('Верный ответ:').length - 1;
    assert.equal(wrongShown, 75 - expectedRight, 'every wrong answer on the page');
    assert.equal(await text(page, '#error'), '');
    await expectNoAxeViolation(page, 'Результат: анализ');

    if (input === 'keyboard') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
        assert.equal(await focusedId(page), 'code', 'Shift+Tab reaches the code');
        await page.keyboard.press('Tab');
        await page.keyboard.press('Tab');
    }
    await press(page, input, '#next');

    // "закрыть": the entry screen again, nothing of the run kept, and "Вход"
    // starts a new test.
    await page.waitForSelector('#entry:not([hidden])');
    assert.equal(await page.title(), 'Вход');
    assert.equal(await focusedId(page), 'enter');
    const kept = () =>
        page.evaluate(async () => ({
            cookie: document.cookie,
            local: localStorage.length,
            session: Object.keys(sessionStorage),
            databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
            address: location.search,
        }));
    assert.deepEqual(await kept(), { cookie: '', local: 0, session: [], databases: 0, address: '' });
    await press(page, input, '#enter');
    await page.waitForSelector('#test:not([hidden])');
    assert.equal(await text(page, '#page-name'), 'Инструкция');
    assert.equal(await text(page, '#next'), 'Начать тестирование');
    assert.equal(await visible(page, '#code-row'), false);

    // Nothing left the page, and nothing is kept but the tab's own saved run
    // and the service worker's cache.
    const build = await page.evaluate(() => document.documentElement.dataset.build);
    assert.deepEqual(await kept(), {
        cookie: '',
        local: 0,
        session: ['kervistest-run'],
        databases: 0,
        address: `?build=${build}`,
    });
    assert.deepEqual(await page.cookies(), []);
    assert.deepEqual(seen.outside, [], 'requests to another origin');
    assert.deepEqual(await seen.violations(), [], 'Content-Security-Policy violations');
    assert.deepEqual(seen.errors, [], 'errors in the console');
}

forEachBrowser({}, (env) => {
    for (const input of ['mouse', 'keyboard'])
        test(`a whole test by ${input}`, (t) => takeWholeTest(t, env, input));

    test('"Отмена" shows that the test was cancelled, with a way back', async (t) => {
        const { site } = env;
        const { page } = await env.newPage(t);
        const seen = await watch(page, site.origin);
        await page.goto(site.url, { waitUntil: 'load' });
        await page.click('#cancel');
        await settled(page);
        assert.equal(await visible(page, '#cancelled'), true);
        assert.equal(await visible(page, '#entry'), false);
        assert.equal(await page.title(), 'Тестирование отменено');
        assert.equal(await focusedId(page), 'cancelled-title');
        await expectNoAxeViolation(page, 'Тестирование отменено');
        await page.click('#back');
        assert.equal(await visible(page, '#entry'), true);
        assert.equal(await focusedId(page), 'enter');
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        assert.equal(await text(page, '#page-name'), 'Инструкция');
        assert.deepEqual(seen.errors, []);
    });

    test('a code edited into a wrong digit shows the error of the desktop', async (t) => {
        const { page } = await env.newPage(t);
        await page.goto(env.site.url, { waitUntil: 'load' });
        await pressThroughTest(page);
        // The first group made wrong, the second given a letter for its digit.
        const code = await page.$eval('#code', (field) => field.value);
        const edited = `${code.slice(0, 2)}2${code.slice(3, 5)}x${code.slice(6)}`;
        await page.$eval('#code', (field, value) => {
            field.value = value;
        }, edited);
        await page.click('#copy');
        await settled(page);
        const desktop = analyseNatively(edited);
        assert.equal(desktop.error, "'x' is not a valid integer value.");
        assert.equal(await text(page, '#error'), desktop.error);
        assert.equal(await text(page, '#score-count'), String(desktop.count));
        const pages = await page.evaluate((desktopHtml) => {
            const parsed = document.createElement('template');
            parsed.innerHTML = desktopHtml;
            return { desktop: parsed.innerHTML, browser: document.getElementById('page-text').innerHTML };
        }, desktop.html);
        assert.equal(pages.browser, pages.desktop);
    });
});
