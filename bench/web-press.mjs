// SPDX-License-Identifier: MIT
// How long a press of the web page's test button takes to be answered, in
// Chromium and in Firefox ESR, through real mouse clicks: from the click's
// input event to the next question on screen (the run's press and the page
// brought up to date), and to the end of the next frame after it. Chromium
// runs once more at four times slower CPU, Lighthouse's mobile phone. Target:
// the answer within one frame (16.7 ms) at this machine's speed. Run by
// scripts/bench-web.
//
//   node bench/web-press.mjs [TESTS]    TESTS whole tests a browser (default 3)
import { launch, serveSite, settled } from '../tests/web/harness.mjs';

const FRAME = 1000 / 60;
const tests = Number(process.argv[2] ?? process.env.WEB_PRESS_TESTS ?? 3);

// In the page: for each click on the test button, when the click's input
// came, when its handler began, when the page's handler was done with it (the
// next question on screen: the listener here, on the document, runs after the
// button's own) and when the frame after that had been drawn.
function instrument() {
    window.__presses = [];
    let current = null;
    document.addEventListener(
        'click',
        (event) => {
            if (event.target.id === 'next')
                current = { input: event.timeStamp, handled: performance.now() };
        },
        true,
    );
    document.addEventListener('click', (event) => {
        if (event.target.id !== 'next' || !current)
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

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
function summary(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const f = (x) => x.toFixed(2).padStart(6);
    return `median ${f(percentile(sorted, 0.5))}  p95 ${f(percentile(sorted, 0.95))}  max ${f(sorted.at(-1))} ms`;
}

async function measure(browserName, cpuSlowdown) {
    const site = await serveSite();
    const browser = await launch(browserName);
    const presses = [];
    try {
        for (let test = 0; test < tests; ++test) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            if (cpuSlowdown > 1) {
                const cdp = await page.createCDPSession();
                await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
            }
            await page.goto(site.url, { waitUntil: 'load' });
            await page.click('#enter');
            await settled(page);
            await page.evaluate(instrument);
            for (let press = 0; press < 76; ++press)
                await page.click('#next');
            await page.waitForFunction(() => window.__presses.length === 76);
            presses.push(...(await page.evaluate(() => window.__presses)));
            await context.close();
        }
    } finally {
        await browser.close();
        await site.stop();
    }
    const waited = presses.map((p) => p.handled - p.input);
    const answered = presses.map((p) => p.shown - p.handled);
    const shown = presses.map((p) => p.shown - p.input);
    const drawn = presses.map((p) => p.drawn - p.input);
    const late = shown.filter((ms) => ms > FRAME).length;
    const name = cpuSlowdown > 1 ? `${browserName}, CPU ${cpuSlowdown}x slower` : browserName;
    console.log(`${name}: ${presses.length} presses`);
    console.log(`  click to its handler:              ${summary(waited)}`);
    console.log(`  handler to the next question shown: ${summary(answered)}`);
    console.log(`  click to the next question shown:  ${summary(shown)}`);
    console.log(`  click to the next frame drawn:     ${summary(drawn)}`);
    console.log(`  answered later than one frame (${FRAME.toFixed(1)} ms): ${late} of ${presses.length}`);
    return late;
}

// The target holds at this machine's own speed; four times slower, the
// figure of a slow phone, is shown beside it.
let late = 0;
for (const [browserName, cpuSlowdown] of [
    ['chromium', 1],
    ['firefox', 1],
    ['chromium', 4],
]) {
    const lateHere = await measure(browserName, cpuSlowdown);
    if (cpuSlowdown === 1)
        late += lateHere;
}
console.log(
    late === 0
        ? 'target met: every press answered within one frame'
        : `target missed: ${late} presses answered later than one frame`,
);
