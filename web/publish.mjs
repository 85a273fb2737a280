// SPDX-License-Identifier: MIT
// Publishes a built site into a host's folder in an order no visitor can
// catch half done: every file named by its content first, then a copy of each
// page under its build's name, the list of the builds the folder has served
// (builds.json, newest first), then the pages, and the service worker last. Each file is written under a temporary name
// and renamed into place, so a file is either the old one or the new one
// whole. Nothing is removed: the earlier builds' files stay, for a tab whose
// test began on one of them and for the curator's page, which reads the codes
// of every bank the list names.
//
//   node web/publish.mjs [--dry-run] SITE DEST
import { createHash, randomBytes } from 'node:crypto';
import { constants } from 'node:fs';
import { lstat, mkdir, open, readFile, readdir, realpath, rename, stat, unlink } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// What the pages and the service worker name every file of a build by:
// NAME.<8 hexadecimal digits of its SHA-256>.EXT (web/site.cmake).
export const NAMED_BY_CONTENT = /^[a-z][a-z0-9-]*\.[0-9a-f]{8}\.[a-z]+$/;
const DIGITS = /^[0-9a-f]{8}$/;
const PAGE = /^[a-z][a-z0-9-]*\.html$/;
const VERSION = /^[0-9A-Za-z.+~-]{1,40}$/;
export const BUILDS_FILE = 'builds.json';

// The name a build's page is kept under once another build has taken its
// place: the testee's page of build 5ea684f6 is "index.build-5ea684f6.html".
export const keptPageName = (page, build) => page.replace(/\.html$/, `.build-${build}.html`);

export class PublishError extends Error {}

// A build as builds.json lists it, checked field by field: the pages read
// these names and load what they name.
export function checkedBuild(entry, where) {
    const refuse = (why) => {
        throw new PublishError(`${where}: ${why}`);
    };
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry))
        refuse('not a description of a build');
    const { build, version, bank, modules } = entry;
    if (typeof build !== 'string' || !DIGITS.test(build))
        refuse('no build name of 8 hexadecimal digits');
    if (typeof bank !== 'string' || !DIGITS.test(bank))
        refuse("no bank's fingerprint of 8 hexadecimal digits");
    if (typeof version !== 'string' || !VERSION.test(version))
        refuse('no version');
    if (typeof modules !== 'object' || modules === null || Object.keys(modules).length === 0)
        refuse('no pages');
    for (const [page, module] of Object.entries(modules)) {
        if (!PAGE.test(page) || typeof module !== 'string' || !NAMED_BY_CONTENT.test(module) || !module.endsWith('.js'))
            refuse(`no page and module in "${page}"`);
    }
    return { build, version, bank, modules: { ...modules } };
}

async function readJson(file, where) {
    let text;
    try {
        text = await readFile(file, 'utf8');
    } catch (failure) {
        if (failure.code === 'ENOENT')
            return undefined;
        throw new PublishError(`${where}: ${failure.message}`);
    }
    try {
        return JSON.parse(text);
    } catch {
        throw new PublishError(`${where}: not JSON`);
    }
}

// The builds a folder has served, newest first, as its builds.json lists
// them; an empty list where there is none.
export async function listedBuilds(folder) {
    const where = path.join(folder, BUILDS_FILE);
    const list = await readJson(where, where);
    if (list === undefined)
        return [];
    if (typeof list !== 'object' || list === null || !Array.isArray(list.builds)) {
        throw new PublishError(`${where} is no list of builds that publish-web wrote; move it away to start a new one`);
    }
    return list.builds.map((entry, k) => checkedBuild(entry, `${where}, build ${k + 1}`));
}

// A site folder as scripts/build-web lays it out: its list of the one build
// it holds, its pages, service worker and files named by their content, each
// of whose bytes match its name, nothing else.
async function readSite(site) {
    const builds = await listedBuilds(site);
    if (builds.length !== 1)
        throw new PublishError(`${site} lists ${builds.length} builds: it is no site that scripts/build-web laid out`);
    const [build] = builds;
    const pages = Object.keys(build.modules).sort();
    const named = [];
    for (const name of (await readdir(site)).sort()) {
        const info = await lstat(path.join(site, name));
        if (!info.isFile())
            throw new PublishError(`${path.join(site, name)} is not a regular file`);
        if (NAMED_BY_CONTENT.test(name)) {
            const digest = createHash('sha256').update(await readFile(path.join(site, name))).digest('hex');
            if (name.split('.').at(-2) !== digest.slice(0, 8))
                throw new PublishError(`${path.join(site, name)} does not hold the bytes its name says`);
            named.push(name);
        } else if (!pages.includes(name) && name !== 'sw.js' && name !== BUILDS_FILE) {
            throw new PublishError(`${path.join(site, name)} is no file of a built site`);
        }
    }
    for (const name of [...pages, 'sw.js', ...Object.values(build.modules)]) {
        if (!(await stat(path.join(site, name)).catch(() => null))?.isFile())
            throw new PublishError(`${site} has no ${name}`);
    }
    return { build, pages, named };
}

// The bytes of `name` in `folder`, or undefined when it is not a regular file
// there; a folder in its place is refused, since nothing can be renamed over
// it.
async function bytesIn(folder, name) {
    const file = path.join(folder, name);
    const info = await lstat(file).catch(() => null);
    if (info === null)
        return undefined;
    if (info.isDirectory())
        throw new PublishError(`${file} is a folder where the site's file goes`);
    return info.isFile() ? readFile(file) : undefined;
}

// The pages of the build the host's folder serves now, to keep under its
// name, when the folder's list names it and every one of its pages is there
// (a site copied in by hand brings its list of itself, but no copies).
async function pagesOnTheHost(dest, listed) {
    const [current] = listed;
    if (!current)
        return [];
    const pages = [];
    for (const page of Object.keys(current.modules)) {
        const bytes = await bytesIn(dest, page);
        if (bytes === undefined || !bytes.includes(`data-build="${current.build}"`))
            return [];
        pages.push({ name: keptPageName(page, current.build), bytes });
    }
    return pages;
}

// The steps, in the order they are taken: [{ name, bytes, why }].
async function plan(site, dest) {
    const { build, pages, named } = await readSite(site);
    const listed = await listedBuilds(dest);
    const current = listed[0]?.build === build.build ? [] : await pagesOnTheHost(dest, listed);
    const steps = [];
    const step = async (name, bytes) => {
        const there = await bytesIn(dest, name);
        steps.push({ name, bytes, keep: there !== undefined && there.equals(bytes) });
    };
    for (const name of named)
        await step(name, await readFile(path.join(site, name)));
    for (const kept of current)
        await step(kept.name, kept.bytes);
    for (const page of pages)
        await step(keptPageName(page, build.build), await readFile(path.join(site, page)));
    const builds = [build, ...listed.filter((entry) => entry.build !== build.build)];
    await step(BUILDS_FILE, Buffer.from(`${JSON.stringify({ builds }, null, 1)}\n`));
    for (const page of pages)
        await step(page, await readFile(path.join(site, page)));
    await step('sw.js', await readFile(path.join(site, 'sw.js')));
    return { build, builds, pages, steps };
}

// `bytes` as dest/name: written whole under a temporary name of its own,
// which no other file can hold, and renamed over the old one, which is never
// written through (a link is replaced, not followed).
async function writeInPlace(dest, name, bytes) {
    const temporary = path.join(dest, `.${name}.${randomBytes(6).toString('hex')}.publishing`);
    const handle = await open(
        temporary,
        constants.O_WRONLY | constants.O_CREAT | constants.O_EXCL | constants.O_NOFOLLOW,
        0o644,
    );
    try {
        try {
            await handle.writeFile(bytes);
            // Read by the web server's own user, whatever this umask.
            await handle.chmod(0o644);
            await handle.sync();
        } finally {
            await handle.close();
        }
        await rename(temporary, path.join(dest, name));
    } catch (failure) {
        await unlink(temporary).catch(() => {});
        throw failure;
    }
}

// Publishes `site` into `dest`, telling each step to `say`; with `dryRun`
// only says what it would do. A `dest` that is not there yet is made, in a
// folder that is.
export async function publish(site, dest, { dryRun = false, say = console.log } = {}) {
    const destInfo = await stat(dest).catch(() => null);
    if (destInfo !== null && !destInfo.isDirectory())
        throw new PublishError(`${dest} is not a folder`);
    const parent = path.dirname(path.resolve(dest));
    if (destInfo === null && !(await stat(parent).catch(() => null))?.isDirectory())
        throw new PublishError(`${parent} is not a folder`);
    if (destInfo !== null && (await realpath(dest)) === (await realpath(site).catch(() => null)))
        throw new PublishError(`${dest} is the site itself: publish it into the host's folder`);
    const { build, builds, pages, steps } = await plan(site, dest);
    if (destInfo === null) {
        say(`${dryRun ? 'would make' : 'make'} the folder ${dest}`);
        if (!dryRun) {
            await mkdir(dest, { mode: 0o755 }).catch((failure) => {
                throw new PublishError(`cannot make the folder ${dest}: ${failure.message}`);
            });
        }
    }
    const firstPage = steps.findIndex(({ name }) => pages.includes(name));
    for (const [k, { name, bytes, keep }] of steps.entries()) {
        if (keep) {
            say(`${dryRun ? 'would keep' : 'keep'} ${name} (already there)`);
            continue;
        }
        say(`${dryRun ? 'would write' : 'write'} ${name}`);
        if (dryRun)
            continue;
        try {
            await writeInPlace(dest, name, bytes);
        } catch (failure) {
            const left = k < firstPage ? '; no page was touched: the folder serves what it served before' : '';
            throw new PublishError(`stopped at ${path.join(dest, name)}: ${failure.message}${left}`);
        }
    }
    const earlier = builds.length - 1;
    say(
        `${dryRun ? 'Would publish' : 'Published'} build ${build.build} (bank ${build.bank}) in ${dest}` +
            (earlier > 0 ? `, the files of ${earlier} earlier build${earlier === 1 ? '' : 's'} kept` : ''),
    );
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const args = process.argv.slice(2);
    const dryRun = args[0] === '--dry-run';
    const [site, dest, ...rest] = dryRun ? args.slice(1) : args;
    if (!site || !dest || rest.length > 0) {
        console.error('usage: node web/publish.mjs [--dry-run] SITE DEST');
        process.exit(2);
    }
    try {
        await publish(site, dest, { dryRun });
    } catch (failure) {
        if (!(failure instanceof PublishError))
            throw failure;
        console.error(`publish-web: ${failure.message}`);
        process.exit(1);
    }
}
