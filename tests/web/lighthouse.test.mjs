// SPDX-License-Identifier: MIT
// Lighthouse 12.2.3 on its mobile default in Debian's Chromium: 100 for
// Accessibility and Best Practices, which do not depend on the machine's
// speed. Performance is a timing and goes to scripts/bench-web, which reports
// it and never fails on it. Every failing audit is named.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { CHROMIUM_FLAGS, serveSite } from './harness.mjs';

const CATEGORIES = ['accessibility', 'best-practices'];

let site;
let chrome;
before(async () => {
    site = await serveSite();
    chrome = await chromeLauncher.launch({
        chromePath: process.env.CHROME_PATH ?? '/usr/bin/chromium',
        chromeFlags: ['--headless=new', ...CHROMIUM_FLAGS],
    });
});
after(async () => {
    await chrome?.kill();
    await site?.stop();
});

test('Lighthouse scores 100 for Accessibility and Best Practices', { timeout: 300_000 }, async (t) => {
    const { lhr } = await lighthouse(site.url, {
        port: chrome.port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: CATEGORIES,
    });
    const scores = Object.fromEntries(CATEGORIES.map((id) => [id, Math.round(lhr.categories[id].score * 100)]));
    t.diagnostic(`Lighthouse ${lhr.lighthouseVersion}: ${JSON.stringify(scores)}`);
    const lost = CATEGORIES.flatMap((id) =>
        lhr.categories[id].auditRefs
            .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
            .map((ref) => `${id}: ${ref.id} (${lhr.audits[ref.id].score}) ${lhr.audits[ref.id].displayValue ?? ''}`),
    );
    assert.deepEqual(scores, { accessibility: 100, 'best-practices': 100 }, lost.join('\n'));
});
