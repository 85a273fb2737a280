// SPDX-License-Identifier: MIT
// The pictures of the web page in docs/: a question in Chromium at a
// desktop's width (docs/web-question.png) and the result with its analysis on
// a phone (docs/web-phone.png). Run by scripts/screenshots-web.
import path from 'node:path';
import { ROOT, launch, serveSite, settled } from '../tests/web/harness.mjs';

const site = await serveSite();
const browser = await launch('chromium');
try {
    const page = await browser.newPage();
    await page.setViewport({ width: 760, height: 500 });
    await page.goto(site.url, { waitUntil: 'load' });
    await page.click('#enter');
    await settled(page);
    for (let press = 0; press < 7; ++press)
        await page.click('#next');
    await page.click('#answers .answer:nth-child(3)');
    await page.screenshot({ path: path.join(ROOT, 'docs/web-question.png') });

    await page.setViewport({ width: 360, height: 640 });
    for (let press = 7; press < 76; ++press)
        await page.click('#next');
    await page.click('#copy');
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: path.join(ROOT, 'docs/web-phone.png') });
} finally {
    await browser.close();
    await site.stop();
}
console.log('docs/web-question.png, docs/web-phone.png');
