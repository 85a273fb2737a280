// SPDX-License-Identifier: MIT
// Lighthouse 12.2.3's Performance on its mobile default (a mid-range phone on
// a slow 4G line, simulated) in Debian's Chromium, and the timings behind it.
// Lighthouse times the page's work on this machine and scales it up four
// times, so the score follows the machine's load: it is reported here, by
// scripts/bench-web, and gates nothing. The browser tests check
// Accessibility and Best Practices, which do not depend on the load.
//
//   node bench/web-lighthouse.mjs [RUNS]    RUNS runs (default 3)
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { CHROMIUM_FLAGS, serveSite } from '../tests/web/harness.mjs';

const METRICS = [
    'first-contentful-paint',
    'largest-contentful-paint',
    'total-blocking-time',
    'cumulative-layout-shift',
    'speed-index',
];
const runs = Number(process.argv[2] ?? 3);

const site = await serveSite();
const chrome = await chromeLauncher.launch({
    chromePath: process.env.CHROME_PATH ?? '/usr/bin/chromium',
    chromeFlags: ['--headless=new', ...CHROMIUM_FLAGS],
});
const scores = [];
try {
    for (let run = 1; run <= runs; ++run) {
        const { lhr } = await lighthouse(site.url, {
            port: chrome.port,
            output: 'json',
            logLevel: 'error',
            onlyCategories: ['performance'],
        });
        const score = Math.round(lhr.categories.performance.score * 100);
        scores.push(score);
        const metrics = METRICS.map((id) => `${id} ${lhr.audits[id].displayValue}`).join(', ');
        console.log(
            `Lighthouse ${lhr.lighthouseVersion} run ${run}, benchmark index ${lhr.environment.benchmarkIndex}: ` +
                `Performance ${score}; ${metrics}`,
        );
    }
} finally {
    await chrome.kill();
    await site.stop();
}
console.log(`Lighthouse Performance over ${runs} runs: ${scores.join(', ')} (best ${Math.max(...scores)})`);
