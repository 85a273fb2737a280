// SPDX-License-Identifier: MIT
// How long a press of the web page takes, against a floor: a page of the same
// HTML and CSS whose script only swaps the question and its four answers from
// a JavaScript array on each click, built here. Both are measured side by
// side in one run, tests taken in turns, with the same probe: from a real
// mouse click's input event to the end of the frame that shows the next
// question. In Chromium at the machine's speed and at four times slower CPU,
// and in Firefox ESR at its speed (puppeteer cannot slow Firefox's CPU).
// Prints the median and the 95th percentile of each, their ratios (the
// target: the page within 1.25 times the floor) and, on its own, the first
// press, "Вход" after the page has sat idle. Reports; never fails on a time.
// Run by scripts/bench-web.
//
//   node bench/web-press.mjs [TESTS [BROWSER:SLOWDOWN]]
//       TESTS whole tests a page and browser (default 3); only chromium:1,
//       chromium:4 or firefox:1 when named
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { SITE as BUILT_SITE, launch, readBank, serveSite, settled } from '../tests/web/harness.mjs';

const SITE = process.env.WEB_PRESS_SITE ?? BUILT_SITE;

const TARGET = 1.25;
const tests = Number(process.argv[2] ?? process.env.WEB_PRESS_TESTS ?? 3);
// One browser and slowdown alone, as chromium:4.
const only = process.argv[3];

// The floor: the site's own page with its script replaced by one that shows
// the bank's texts from an array, and nothing else.
function layOutFloor() {
    const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-floor-'));
    cpSync(SITE, folder, { recursive: true });
    const page = readFileSync(path.join(SITE, 'index.html'), 'utf8');
    const floorPage = page.replace(/<script type="module" src="[^"]*"><\/script>/, '<script type="module" src="floor.js"></script>');
    if (floorPage === page)
        throw new Error("the page's script tag was not found");
    writeFileSync(path.join(folder, 'floor.html'), floorPage);
    const texts = readBank().questions.map(({ text, answers }) => [text, ...answers]);
    writeFileSync(
        path.join(folder, 'floor.js'),
        `const texts = ${JSON.stringify(texts)};
const $ = (id) => document.getElementById(id);
const captions = [...document.querySelectorAll('#answers span')];
let step = -1;
$('enter').addEventListener('click', () => {
    $('entry').hidden = true;
    $('test').hidden = false;
    $('page-text').textContent = 'Инструкция';
});
$('next').addEventListener('click', () => {
    step = (step + 1) % texts.length;
    const [question, ...answers] = texts[step];
    $('page-text').textContent = question;
    answers.forEach((answer, row) => { captions[row].textContent = answer; });
    $('answers').hidden = false;
});
`,
    );
    return folder;
}

// In the page: for each click on "Вход" or the test button, when the click's
// input came and when the frame after the page's handler had been drawn (the
// listener here, on the document, runs after the button's own).
function instrument() {
    window.__presses = [];
    let current = null;
    const probed = (event) => ['next', 'enter'].includes(event.target.id);
    document.addEventListener(
        'click',
        (event) => {
            if (probed(event))
                current = { target: event.target.id, input: event.timeStamp };
        },
        true,
    );
    document.addEventListener('click', (event) => {
        if (!probed(event) || !current)
            return;
        const press = current;
        current = null;
        press.shown = performance.now();
        // The callback before the next frame, then a task after it: the frame
        // is drawn between the two.
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                press.drawn = performance.now();
                window.__presses.push(press);
            };
            channel.port2.postMessage(0);
        });
    });
}

const idle = (page) =>
    page.evaluate(
        () =>
            new Promise((resolve) => {
                const whenIdle = window.requestIdleCallback ?? setTimeout;
                whenIdle(() => setTimeout(resolve, 500));
            }),
    );

// One whole test: "Вход" after the page has sat idle with its module ready,
// then 76 presses of the test button.
async function takeTest(browser, url, cpuSlowdown, isPage) {
    const context = await browser.createBrowserContext();
    try {
        const page = await context.newPage();
        if (cpuSlowdown > 1) {
            const cdp = await page.createCDPSession();
            await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
        }
        await page.evaluateOnNewDocument(instrument);
        await page.goto(url, { waitUntil: 'load' });
        if (isPage)
            await page.waitForFunction(() => document.documentElement.dataset.rules === 'ready', { polling: 20 });
        await idle(page);
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        // Each press once the page is idle (or 300 ms on), as a testee reading
        // the question gives it time to be: what a press leaves for idle time is then
        // done before the next one, on the page as on the floor.
        for (let press = 0; press < 76; ++press) {
            await page.evaluate(
                () => new Promise((resolve) => requestIdleCallback(() => resolve(), { timeout: 300 })),
            );
            await page.click('#next');
        }
        await page.waitForFunction(() => window.__presses.length === 77, { polling: 20 });
        const presses = await page.evaluate(() => window.__presses);
        const drawn = presses.map((p) => p.drawn - p.input);
        return { first: drawn[0], presses: drawn.slice(1), handled: presses.slice(1).map((p) => p.shown - p.input) };
    } finally {
        await context.close();
    }
}

const percentile = (values, p) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};
const ms = (value) => `${value.toFixed(1).padStart(6)} ms`;
const ratio = (a, b) => `${(a / b).toFixed(2)}×`;

async function measure(browserName, cpuSlowdown, pageUrl, floorUrl) {
    // Firefox rounds its clocks to a millisecond unless told not to.
    const browser = await launch(browserName, { firefoxPrefs: { 'privacy.reduceTimerPrecision': false } });
    const runs = { page: { first: [], presses: [], handled: [] }, floor: { first: [], presses: [], handled: [] } };
    try {
        for (let test = 0; test < tests; ++test) {
            for (const [kind, url] of [
                ['page', pageUrl],
                ['floor', floorUrl],
            ]) {
                const { first, presses, handled } = await takeTest(browser, url, cpuSlowdown, kind === 'page');
                runs[kind].first.push(first);
                runs[kind].presses.push(...presses);
                runs[kind].handled.push(...handled);
            }
        }
    } finally {
        await browser.close();
    }
    const row = (name, values) => `    ${name}  median ${ms(percentile(values, 0.5))}  p95 ${ms(percentile(values, 0.95))}`;
    const name = cpuSlowdown > 1 ? `${browserName}, CPU ${cpuSlowdown}× slower` : `${browserName}, CPU as it is`;
    console.log(`${name}: ${runs.page.presses.length} presses each, click to the next question painted`);
    console.log(row('page ', runs.page.presses));
    console.log(row('floor', runs.floor.presses));
    console.log(`    of which the click's handlers, to the next question in the page: page ${ms(percentile(runs.page.handled, 0.5))}, floor ${ms(percentile(runs.floor.handled, 0.5))} (medians)`);
    const medianRatio = percentile(runs.page.presses, 0.5) / percentile(runs.floor.presses, 0.5);
    const p95Ratio = percentile(runs.page.presses, 0.95) / percentile(runs.floor.presses, 0.95);
    console.log(`    page / floor: median ${ratio(medianRatio, 1)}, p95 ${ratio(p95Ratio, 1)}`);
    console.log(
        `    the first press, "Вход" after sitting idle (median of ${tests}): page ${ms(percentile(runs.page.first, 0.5))},` +
            ` floor ${ms(percentile(runs.floor.first, 0.5))}`,
    );
    return { name, within: medianRatio <= TARGET && p95Ratio <= TARGET };
}

const floor = layOutFloor();
const site = await serveSite(floor);
const results = [];
try {
    for (const [browserName, cpuSlowdown] of [
        ['chromium', 1],
        ['chromium', 4],
        ['firefox', 1],
    ].filter(([browserName, cpuSlowdown]) => !only || only === `${browserName}:${cpuSlowdown}`))
        results.push(await measure(browserName, cpuSlowdown, site.url, `${site.url}floor.html`));
} finally {
    await site.stop();
    rmSync(floor, { recursive: true, force: true });
}
console.log('Firefox at four times slower CPU: not measured, puppeteer cannot slow its CPU.');
for (const { name, within } of results)
    console.log(`${name}: ${within ? 'within' : 'NOT within'} ${TARGET}× the floor, median and p95`);
