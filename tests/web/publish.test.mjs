// SPDX-License-Identifier: MIT
// scripts/publish-web on folders of its own: the files named by their
// content first and the pages and the service worker last, the earlier
// builds' files and pages kept and listed newest first, a dry run that
// changes nothing, a build copied in by hand taken into the list, and a
// folder it cannot publish into refused before anything is written.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
    lstatSync,
    mkdirSync,
    mkdtempSync,
    readFileSync,
    readdirSync,
    rmSync,
    statSync,
    symlinkSync,
    writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';
import { ROOT } from './harness.mjs';

const PUBLISH = path.join(ROOT, 'scripts/publish-web');

const named = (stem, ext, content) =>
    `${stem}.${createHash('sha256').update(content).digest('hex').slice(0, 8)}.${ext}`;

// A built site as web/site.cmake lays one out, small: `style` and `module`
// are the texts of its style and its modules, which two builds may share.
function site(parent, { build, bank, style = 'body {}\n', module = 'export default 1;\n' }) {
    const folder = mkdtempSync(path.join(parent, `site-${build}-`));
    const files = {
        [named('style', 'css', style)]: style,
        [named('kervistest', 'js', module)]: module,
        [named('kervistest-curator', 'js', `curator ${module}`)]: `curator ${module}`,
        [named('kervistest', 'wasm', `wasm ${bank}`)]: `wasm ${bank}`,
    };
    const [, testee, curator] = Object.keys(files);
    files['index.html'] = `<html data-build="${build}"><p>testee ${bank}</p>\n`;
    files['curator.html'] = `<html data-build="${build}"><p>curator ${bank}</p>\n`;
    files['sw.js'] = `const BUILD = '${build}';\n`;
    files['builds.json'] = `${JSON.stringify({
        builds: [{ build, version: '1.0.0', bank, modules: { 'index.html': testee, 'curator.html': curator } }],
    })}\n`;
    for (const [name, content] of Object.entries(files))
        writeFileSync(path.join(folder, name), content);
    return { folder, build, bank, files };
}

// Every file of `folder` by name, with its text.
function contents(folder) {
    return Object.fromEntries(
        readdirSync(folder)
            .sort()
            .map((name) => {
                const file = path.join(folder, name);
                return [name, lstatSync(file).isDirectory() ? 'a folder' : readFileSync(file, 'utf8')];
            }),
    );
}

async function publishWeb(...args) {
    try {
        const { stdout, stderr } = await promisify(execFile)(PUBLISH, args);
        return { code: 0, lines: stdout.trimEnd().split('\n'), stderr };
    } catch (failure) {
        return { code: failure.code, lines: failure.stdout.trimEnd().split('\n'), stderr: failure.stderr };
    }
}
const publishSite = (from, dest, ...options) => publishWeb(...options, '--site', from.folder, dest);

const builds = (dest) => JSON.parse(readFileSync(path.join(dest, 'builds.json'), 'utf8')).builds;

function workspace(t) {
    const work = mkdtempSync(path.join(tmpdir(), 'kervistest-publish-'));
    t.after(() => rmSync(work, { recursive: true, force: true }));
    return work;
}

test('a first publish writes the named files first, the pages next and sw.js last', async (t) => {
    const work = workspace(t);
    const first = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
    const dest = path.join(work, 'host');
    const { code, lines } = await publishSite(first, dest);
    assert.equal(code, 0);
    const namedFiles = Object.keys(first.files).filter((name) => /\.[0-9a-f]{8}\.[a-z]+$/.test(name));
    assert.deepEqual(lines, [
        `make the folder ${dest}`,
        ...namedFiles.sort().map((name) => `write ${name}`),
        'write curator.build-1111aaaa.html',
        'write index.build-1111aaaa.html',
        'write builds.json',
        'write curator.html',
        'write index.html',
        'write sw.js',
        `Published build 1111aaaa (bank aaaa0001) in ${dest}`,
    ]);
    const host = contents(dest);
    for (const [name, content] of Object.entries(first.files)) {
        if (name !== 'builds.json')
            assert.equal(host[name], content, name);
    }
    assert.deepEqual(builds(dest), JSON.parse(first.files['builds.json']).builds);
    assert.equal(host['index.build-1111aaaa.html'], first.files['index.html']);
    assert.equal(host['curator.build-1111aaaa.html'], first.files['curator.html']);
    assert.equal(Object.keys(host).length, Object.keys(first.files).length + 2, 'nothing else, no temporary file');
    for (const name of Object.keys(host))
        assert.equal(statSync(path.join(dest, name)).mode & 0o777, 0o644, name);
});

test("an update keeps the earlier builds' files and pages, and lists the builds newest first", async (t) => {
    const work = workspace(t);
    const first = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
    const second = site(work, { build: '2222bbbb', bank: 'bbbb0002', module: 'export default 2;\n' });
    const dest = path.join(work, 'host');
    await publishSite(first, dest);
    const before = contents(dest);

    // The dry run says what the update does and changes nothing.
    const dry = await publishSite(second, dest, '--dry-run');
    assert.equal(dry.code, 0);
    assert.deepEqual(contents(dest), before);
    const style = Object.keys(first.files).find((name) => name.startsWith('style.'));
    assert.ok(dry.lines.includes(`would keep ${style} (already there)`), 'the style both builds share');
    assert.deepEqual(dry.lines.slice(-5), [
        'would write builds.json',
        'would write curator.html',
        'would write index.html',
        'would write sw.js',
        `Would publish build 2222bbbb (bank bbbb0002) in ${dest}, the files of 1 earlier build kept`,
    ]);

    const done = await publishSite(second, dest);
    assert.deepEqual(
        done.lines,
        dry.lines.map((line) => line.replace(/^would /, '').replace(/^Would publish/, 'Published')),
        'it does what the dry run said, in that order',
    );
    const host = contents(dest);
    for (const [name, content] of [...Object.entries(first.files), ...Object.entries(second.files)]) {
        if (!['index.html', 'curator.html', 'sw.js', 'builds.json'].includes(name))
            assert.equal(host[name], content, `${name} is kept`);
    }
    for (const name of ['index.html', 'curator.html', 'sw.js'])
        assert.equal(host[name], second.files[name], `${name} is the update's`);
    assert.equal(host['index.build-1111aaaa.html'], first.files['index.html']);
    assert.equal(host['index.build-2222bbbb.html'], second.files['index.html']);
    assert.deepEqual(
        builds(dest).map(({ build, bank }) => [build, bank]),
        [
            ['2222bbbb', 'bbbb0002'],
            ['1111aaaa', 'aaaa0001'],
        ],
    );

    // The earlier build published again is the newest once more.
    await publishSite(first, dest);
    assert.deepEqual(
        builds(dest).map(({ build }) => build),
        ['1111aaaa', '2222bbbb'],
    );
    assert.equal(readFileSync(path.join(dest, 'index.html'), 'utf8'), first.files['index.html']);
});

test('a build copied into the folder by hand is kept and listed when the next one is published', async (t) => {
    const work = workspace(t);
    const byHand = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
    const next = site(work, { build: '2222bbbb', bank: 'bbbb0002' });
    const dest = path.join(work, 'host');
    mkdirSync(dest);
    for (const [name, content] of Object.entries(byHand.files))
        writeFileSync(path.join(dest, name), content);
    const { code } = await publishSite(next, dest);
    assert.equal(code, 0);
    assert.deepEqual(
        builds(dest).map(({ build }) => build),
        ['2222bbbb', '1111aaaa'],
    );
    assert.equal(readFileSync(path.join(dest, 'index.build-1111aaaa.html'), 'utf8'), byHand.files['index.html']);
    assert.equal(readFileSync(path.join(dest, 'curator.build-1111aaaa.html'), 'utf8'), byHand.files['curator.html']);
});

test('a page that is a link is replaced, never written through', async (t) => {
    const work = workspace(t);
    const first = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
    const dest = path.join(work, 'host');
    mkdirSync(dest);
    const elsewhere = path.join(work, 'not-the-site.html');
    writeFileSync(elsewhere, 'another file\n');
    symlinkSync(elsewhere, path.join(dest, 'index.html'));
    assert.equal((await publishSite(first, dest)).code, 0);
    assert.equal(readFileSync(elsewhere, 'utf8'), 'another file\n');
    assert.ok(lstatSync(path.join(dest, 'index.html')).isFile());
    assert.equal(readFileSync(path.join(dest, 'index.html'), 'utf8'), first.files['index.html']);
});

// What publish-web refuses, with the folder left as it was.
const refusals = [
    {
        name: 'a builds.json it did not write',
        spoil: (dest) => writeFileSync(path.join(dest, 'builds.json'), '{"builds": [{"build": "../../etc"}]}\n'),
        says: /builds\.json, build 1: no build name of 8 hexadecimal digits/,
    },
    {
        name: 'a folder where a page goes',
        spoil: (dest) => {
            rmSync(path.join(dest, 'sw.js'));
            mkdirSync(path.join(dest, 'sw.js'));
        },
        says: /sw\.js is a folder where the site's file goes/,
    },
    {
        name: 'a site file whose bytes are not those its name says',
        spoil: (dest, from) => {
            const style = readdirSync(from.folder).find((name) => name.startsWith('style.'));
            writeFileSync(path.join(from.folder, style), 'changed\n');
        },
        says: /style\.[0-9a-f]{8}\.css does not hold the bytes its name says/,
    },
    {
        name: 'a folder that is no built site',
        spoil: (dest, from) => rmSync(path.join(from.folder, 'builds.json')),
        says: /lists 0 builds: it is no site that scripts\/build-web laid out/,
    },
];
for (const { name, spoil, says } of refusals) {
    test(`refused, and nothing written: ${name}`, async (t) => {
        const work = workspace(t);
        const first = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
        const second = site(work, { build: '2222bbbb', bank: 'bbbb0002' });
        const dest = path.join(work, 'host');
        await publishSite(first, dest);
        spoil(dest, second);
        const before = contents(dest);
        const { code, stderr } = await publishSite(second, dest);
        assert.equal(code, 1);
        assert.match(stderr, says);
        assert.equal(stderr.split('\n').length, 2, 'one line');
        assert.deepEqual(contents(dest), before);
    });
}

test('a site published into itself is refused, and nothing written', async (t) => {
    const work = workspace(t);
    const first = site(work, { build: '1111aaaa', bank: 'aaaa0001' });
    const before = contents(first.folder);
    const { code, stderr } = await publishSite(first, path.join(first.folder, '.'));
    assert.equal(code, 1);
    assert.match(stderr, /is the site itself: publish it into the host's folder/);
    assert.deepEqual(contents(first.folder), before);
});
