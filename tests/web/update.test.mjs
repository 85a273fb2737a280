// SPDX-License-Identifier: MIT
// One build a page, and a host that fails, in Chromium and in Firefox ESR: an
// update of the bank on the host while a page is open never mixes banks and
// fingerprints, a test under way ends on the build it began on and the next
// visit gets the new one; a cached page keeps working while the host answers
// 404, 503 or nothing; a module load that failed is tried again by the next
// press of "Вход"; and "Отмена" pressed while the module loads stays.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import {
    SITE,
    acceptLeaving,
    bankCp1251,
    fingerprintOf,
    forEachBrowser,
    layOutUpdatedSite,
    moduleFile,
    moduleSettled,
    pressThroughTest,
    readBank,
    serveFor,
    settled,
    siteFile,
    text,
    untilServiceWorkerControls,
    visible,
    wasmFile,
} from './harness.mjs';

const bank = readBank();
const oldQuestions = new Set(bank.questions.map(({ text: question }) => question));
const oldFingerprint = fingerprintOf(bankCp1251());

// A host's folder put in the place of another, as a redeploy does.
function redeploy(folder, from) {
    for (const file of readdirSync(folder))
        rmSync(path.join(folder, file), { recursive: true, force: true });
    cpSync(from, folder, { recursive: true });
}

// A copy of the site in a folder of its own for the test `t`.
function ownFolder(t) {
    const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-site-'));
    t.after(() => rmSync(folder, { recursive: true, force: true }));
    cpSync(SITE, folder, { recursive: true });
    return folder;
}

// Notes the registrations the page makes, for installEnds; before the page
// is opened.
const noteRegistrations = (page) =>
    page.evaluateOnNewDocument(() => {
        const register = ServiceWorkerContainer.prototype.register;
        ServiceWorkerContainer.prototype.register = function (...args) {
            window.__registration = register.apply(this, args);
            return window.__registration;
        };
    });

// How the install of the worker that the page registered ends: 'activated'
// or, when it failed, 'redundant'.
const installEnds = (page) =>
    page.evaluate(async () => {
        while (!window.__registration)
            await new Promise((resolve) => setTimeout(resolve, 20));
        const registration = await window.__registration;
        const worker = registration.installing ?? registration.waiting ?? registration.active;
        if (!worker)
            return 'redundant';
        while (!['activated', 'redundant'].includes(worker.state))
            await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
        return worker.state;
    });

// The files of the worker's caches named by their content whose bytes do not
// begin their SHA-256 with the digits of their name.
const keptAsNamed = (page) =>
    page.evaluate(async () => {
        const wrong = [];
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const request of await cache.keys()) {
                const digits = new URL(request.url).pathname.match(/\.([0-9a-f]{8})\.[a-z]+$/)?.[1];
                if (!digits)
                    continue;
                const bytes = await (await cache.match(request)).arrayBuffer();
                const digest = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
                    .map((byte) => byte.toString(16).padStart(2, '0'))
                    .join('');
                if (!digest.startsWith(digits))
                    wrong.push(request.url);
            }
        }
        return wrong;
    });

// The question on screen, the footer's fingerprint and the page's build.
const screenNow = (page) =>
    page.evaluate(() => ({
        question: document.getElementById('page-text').textContent.trim(),
        footer: document.getElementById('fingerprint').textContent,
        build: document.documentElement.dataset.build,
        number: document.getElementById('question-number').textContent,
    }));

forEachBrowser({ timeout: 900_000, serve: false }, (env) => {
    async function freshPage(t, folder) {
        const { context, page } = await env.newPage(t);
        const site = await serveFor(t, folder);
        acceptLeaving(page);
        return { site, page, context };
    }

    // Presses "продолжить" with the top answer until question `number` is
    // on screen, checking each against the bank its footer names.
    async function pressOnTo(page, number, questionsOf) {
        for (;;) {
            const now = await screenNow(page);
            const questions = questionsOf(now.footer);
            assert.ok(questions.has(now.question), `question ${now.number}: "${now.question}" is of bank ${now.footer}`);
            if (Number(now.number) >= number)
                return now;
            await page.click('#next');
            await settled(page);
        }
    }

    test('an update of the bank under an open page never mixes banks and fingerprints', async (t) => {
        const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-site-'));
        const updated = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
        t.after(() => {
            rmSync(folder, { recursive: true, force: true });
            rmSync(updated, { recursive: true, force: true });
        });
        cpSync(SITE, folder, { recursive: true });
        const update = layOutUpdatedSite(updated);
        assert.notEqual(update.fingerprint, oldFingerprint);
        const questionsOf = (footer) => {
            assert.ok([oldFingerprint, update.fingerprint].includes(footer), `the footer names ${footer}`);
            return footer === oldFingerprint ? oldQuestions : update.questions;
        };
        const { site, page } = await freshPage(t, folder);
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        const oldBuild = (await screenNow(page)).build;

        // The host is redeployed with the new bank; the open page goes on
        // with its own.
        redeploy(folder, updated);
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        await page.click('#next');
        await settled(page);
        let now = await pressOnTo(page, 5, questionsOf);
        assert.equal(now.footer, oldFingerprint, 'the open page keeps its bank');

        // The new worker takes over; a reload mid-test keeps the build
        // the test began on, to its end.
        const caches = await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.ready;
            const takenOver = new Promise((resolve) =>
                navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }),
            );
            await registration.update();
            await takenOver;
            return window.caches.keys();
        });
        assert.equal(caches.length, 2, `the old build is kept for the test under way: ${caches}`);
        assert.ok(caches.some((name) => name.includes(`-${update.fingerprint}-`)), 'the new build is kept');
        await page.reload({ waitUntil: 'load' });
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        now = await screenNow(page);
        assert.deepEqual([now.number, now.footer, now.build], ['5', oldFingerprint, oldBuild]);
        now = await pressOnTo(page, 75, questionsOf);
        assert.equal(now.footer, oldFingerprint);
        await page.click('#next');
        await settled(page);
        const code = await page.$eval('#code', (field) => field.value);
        assert.match(code, /^([0-9A-F]{2}[1-4]){75}$/);

        // "закрыть" ends the test: the next visit is on the new build,
        // and a new test asks the new bank.
        await page.click('#next');
        await page.waitForSelector('#entry:not([hidden])');
        await page.reload({ waitUntil: 'load' });
        now = await screenNow(page);
        assert.equal(now.footer, update.fingerprint, 'a new visit names the new bank');
        assert.notEqual(now.build, oldBuild);
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        await settled(page);
        await page.click('#next');
        await settled(page);
        now = await pressOnTo(page, 3, questionsOf);
        assert.equal(now.footer, update.fingerprint);
    });

    test('a new worker removes the caches of the builds no open tab runs, but the one before', async (t) => {
        const folder = mkdtempSync(path.join(tmpdir(), 'kervistest-site-'));
        const second = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
        const third = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
        t.after(() => {
            for (const made of [folder, second, third])
                rmSync(made, { recursive: true, force: true });
        });
        cpSync(SITE, folder, { recursive: true });
        const builds = [
            { fingerprint: oldFingerprint },
            layOutUpdatedSite(second, 1),
            layOutUpdatedSite(third, 2),
        ];
        const { site, page } = await freshPage(t, folder);
        const cachesAfterUpdate = () =>
            page.evaluate(async () => {
                const registration = await navigator.serviceWorker.ready;
                const takenOver = new Promise((resolve) =>
                    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }),
                );
                await registration.update();
                await takenOver;
                // Until it has done taking over, its removals with it.
                const worker = navigator.serviceWorker.controller;
                while (worker.state !== 'activated')
                    await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
                return window.caches.keys();
            });
        const fingerprintsOf = (names) => names.map((name) => name.split('-')[2]).sort();
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        // Each update with the tab on the entry screen of the build before,
        // reloaded onto the new one afterwards.
        redeploy(folder, second);
        assert.deepEqual(
            fingerprintsOf(await cachesAfterUpdate()),
            [builds[0].fingerprint, builds[1].fingerprint].sort(),
        );
        await page.reload({ waitUntil: 'load' });
        assert.equal(await text(page, '#fingerprint'), builds[1].fingerprint);
        redeploy(folder, third);
        assert.deepEqual(
            fingerprintsOf(await cachesAfterUpdate()),
            [builds[1].fingerprint, builds[2].fingerprint].sort(),
            'the first build, which no tab runs, is removed',
        );
    });

    // The host's faults, after a first visit has filled the cache.
    for (const fault of [404, 503, 'down']) {
        test(`a cached page keeps working while the host answers ${fault === 'down' ? 'nothing' : fault}`, async (t) => {
            const { site, page } = await freshPage(t);
            await page.goto(site.url, { waitUntil: 'load' });
            await untilServiceWorkerControls(page);
            site.fail(fault);
            await page.reload({ waitUntil: 'load' });
            assert.equal(await text(page, '.greeting'), 'Удачи');
            await moduleSettled(page);
            assert.equal(await page.evaluate(() => document.documentElement.dataset.rules), 'ready');
            await pressThroughTest(page);
            assert.equal(await text(page, '#page-name'), 'Результат');
            assert.match(await page.$eval('#code', (field) => field.value), /^([0-9A-F]{2}[1-4]){75}$/);
            assert.ok(
                site.responses.some(({ status }) => status === fault) || fault === 'down',
                'the host was asked and failed',
            );
        });
    }

    // What a host halfway through a deploy answers for a file during the
    // worker's install: its fallback page for a missing file, or a page of
    // another build. The install fails and keeps nothing; once the host is
    // whole, the next visit's worker keeps the site as it should.
    const halfDeployed = [
        { name: "the fallback page for the module's .wasm", ending: () => `/${wasmFile()}`, answer: () => '/index.html' },
        {
            name: "another build's page for index.html",
            ending: () => '/index.html',
            answer: (folder) => {
                const other = mkdtempSync(path.join(tmpdir(), 'kervistest-update-'));
                try {
                    layOutUpdatedSite(other);
                    cpSync(path.join(other, 'index.html'), path.join(folder, 'other-build.html'));
                } finally {
                    rmSync(other, { recursive: true, force: true });
                }
                return '/other-build.html';
            },
        },
    ];
    for (const { name, ending, answer } of halfDeployed) {
        test(`an install that meets ${name} keeps nothing, and the next visit keeps the site`, async (t) => {
            const folder = ownFolder(t);
            const { site, page } = await freshPage(t, folder);
            site.answerWith(ending(), answer(folder));
            await noteRegistrations(page);
            await page.goto(site.url, { waitUntil: 'load' });
            assert.equal(await installEnds(page), 'redundant', 'the install fails');
            assert.deepEqual(await page.evaluate(() => caches.keys()), [], 'nothing is kept');

            site.answerWith(ending(), null);
            await page.reload({ waitUntil: 'load' });
            await untilServiceWorkerControls(page);
            assert.deepEqual(await keptAsNamed(page), [], 'every file kept is the file its name says');
            site.fail('down');
            await page.reload({ waitUntil: 'load' });
            await pressThroughTest(page);
            assert.equal(await text(page, '#page-name'), 'Результат');
        });
    }

    test("a wrong answer for a file kept later is neither kept nor served: the curator's module", async (t) => {
        const { site, page } = await freshPage(t, ownFolder(t));
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        const curatorWasm = `/${siteFile(/^kervistest-curator\.[0-9a-f]{8}\.wasm$/)}`;
        site.answerWith(curatorWasm, '/index.html');
        await page.goto(`${site.url}curator.html`, { waitUntil: 'load' });
        await moduleSettled(page);
        assert.equal(await page.evaluate(() => document.documentElement.dataset.rules), 'failed');
        assert.equal(await page.evaluate((file) => caches.match(file).then(Boolean), curatorWasm), false);

        site.answerWith(curatorWasm, null);
        await page.reload({ waitUntil: 'load' });
        await moduleSettled(page);
        assert.equal(await page.evaluate(() => document.documentElement.dataset.rules), 'ready');
        await page.waitForFunction((file) => caches.match(file).then(Boolean), { polling: 50 }, curatorWasm);
        assert.deepEqual(await keptAsNamed(page), []);
    });

    test('a page the host redirects is followed, with the worker in control', async (t) => {
        const { site, page } = await freshPage(t, ownFolder(t));
        const moved = await serveFor(t);
        await page.goto(site.url, { waitUntil: 'load' });
        await untilServiceWorkerControls(page);
        site.redirect('/', moved.url);
        await page.reload({ waitUntil: 'load' });
        assert.equal(page.url(), moved.url, 'the page is where the host sent it');
        assert.equal(await text(page, '.greeting'), 'Удачи');
        assert.ok(moved.requests.includes('/'), 'the moved site was asked');
    });

    // A module that fails to load before anything is cached.
    const loads = [
        { name: "the module's .wasm answered 404", fault: 404, file: () => `/${wasmFile()}` },
        { name: "the module's script answered 503", fault: 503, file: () => `/${moduleFile()}` },
        { name: "the module's .wasm not answered", fault: 'down', file: () => `/${wasmFile()}` },
    ];
    for (const { name, fault, file } of loads) {
        test(`a failed load is tried again by the next "Вход": ${name}`, async (t) => {
            const { site, page } = await freshPage(t);
            site.fail(fault, file());
            await page.goto(site.url, { waitUntil: 'load' });
            await moduleSettled(page);
            assert.equal(await page.evaluate(() => document.documentElement.dataset.rules), 'failed');
            await page.click('#enter');
            await moduleSettled(page);
            await settled(page);
            assert.equal(await visible(page, '#entry'), true);
            assert.match(await text(page, '#load-error'), /^Тест не загрузился/);

            site.fail(null, file());
            await page.click('#enter');
            await page.waitForSelector('#test:not([hidden])');
            await settled(page);
            assert.equal(await text(page, '#page-name'), 'Инструкция');
            assert.equal(await text(page, '#load-error'), '');
        });
    }

    test('"Отмена" pressed while the module loads stays', async (t) => {
        const { site, page } = await freshPage(t);
        site.hold('.wasm');
        await page.goto(site.url, { waitUntil: 'domcontentloaded' });
        await site.asked(`/${wasmFile()}`);
        await page.click('#enter');
        assert.equal(await page.$eval('#enter', (enter) => enter.getAttribute('aria-busy')), 'true');
        await page.click('#cancel');
        site.release('.wasm');
        await moduleSettled(page);
        await settled(page);
        assert.equal(await visible(page, '#cancelled'), true);
        assert.equal(await visible(page, '#test'), false);
        assert.equal(await page.title(), 'Тестирование отменено');
        const kept = await page.evaluate(() => [Object.keys(sessionStorage), location.search]);
        assert.deepEqual(kept, [[], '']);
        // The way back and "Вход" start the test as usual.
        await page.click('#back');
        await page.click('#enter');
        await page.waitForSelector('#test:not([hidden])');
        assert.equal(await text(page, '#page-name'), 'Инструкция');
    });
});
