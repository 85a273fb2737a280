// SPDX-License-Identifier: MIT
// The pictures of the web page in docs/: a question in Chromium at a
// desktop's width (docs/web-question.png), the result with its analysis on
// a phone (docs/web-phone.png), and the curator's page on a phone with that
// code analysed and a number made (docs/web-curator.png). Run by
// scripts/screenshots-web.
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

    const code = await page.$eval('#code', (field) => field.value);
    // A tab of its own: the testee's asks before it is left.
    const curator = await browser.newPage();
    await curator.setViewport({ width: 360, height: 740 });
    await curator.goto(`${site.url}curator.html`, { waitUntil: 'load' });
    await curator.waitForFunction(() => !document.getElementById('tools').hasAttribute('aria-busy'));
    await curator.$eval('#code', (field, value) => {
        field.value = value;
    }, code);
    await curator.click('#check');
    await curator.type('#nick', 'abc');
    await curator.select('#day', '10');
    await curator.select('#month', 'Март');
    await curator.select('#hour', '12');
    await curator.select('#slot', '10');
    await curator.click('#get-number');
    await curator.evaluate(() => document.activeElement.blur());
    await curator.screenshot({ path: path.join(ROOT, 'docs/web-curator.png'), fullPage: true });
} finally {
    await browser.close();
    await site.stop();
}
console.log('docs/web-question.png, docs/web-phone.png, docs/web-curator.png');
