// SPDX-License-Identifier: MIT
// How long the curator's page takes: from its address to its controls usable
// (the module loaded and the lists filled), "Получить" for a short nick and
// for the longest in range (1,643 "d" and two spaces, 4,933 digits), and
// "Проверить" for a code of 75 wrong answers, each the mean of many presses
// timed together in the page (the browsers' clocks are too coarse for one),
// in Chromium and Firefox ESR. Reports; never fails on a
// time. Run by scripts/bench-web.
//
//   node bench/web-curator.mjs [PRESSES]
import { BROWSERS, launch, serveSite } from '../tests/web/harness.mjs';
import { pastedCodes } from '../tests/web/pastedcodes.mjs';

const presses = Number(process.argv[2] ?? 200);
const wrongCode = pastedCodes.find((code) => code.count === 0 && code.error === '').input;

const site = await serveSite();
try {
    for (const name of BROWSERS) {
        const browser = await launch(name);
        try {
            const page = await (await browser.createBrowserContext()).newPage();
            const start = Date.now();
            await page.goto(`${site.url}curator.html`);
            await page.waitForFunction(() => !document.getElementById('tools').hasAttribute('aria-busy'), {
                polling: 5,
            });
            const ready = Date.now() - start;
            const times = await page.evaluate(
                (presses, wrongCode) => {
                    const time = (work) => {
                        const begin = performance.now();
                        for (let k = 0; k < presses; ++k)
                            work();
                        return (performance.now() - begin) / presses;
                    };
                    const nick = document.getElementById('nick');
                    const press = (text) => () => {
                        nick.value = text;
                        document.getElementById('get-number').click();
                    };
                    return {
                        short: time(press('abc')),
                        longest: time(press(`${'d'.repeat(1643)}  `)),
                        analysis: time(() => {
                            document.getElementById('code').value = wrongCode;
                            document.getElementById('check').click();
                        }),
                    };
                },
                presses,
                wrongCode,
            );
            console.log(
                `${name}: ready ${ready} ms after the address (a new context); "Получить" ${times.short.toFixed(3)} ms ` +
                    `(short nick), ${times.longest.toFixed(3)} ms (longest nick); ` +
                    `"Проверить" ${times.analysis.toFixed(2)} ms (75 wrong answers)`,
            );
        } finally {
            await browser.close();
        }
    }
} finally {
    await site.stop();
}
