// SPDX-License-Identifier: MIT
// What the site's pages do alike: write their texts, show a page of the
// rules, select a code field whole, load their module, keep the site for a
// start without the network and refuse to run inside another site's frame.

export const element = (id) => document.getElementById(id);

// Only what changed is written, so that a press touches no more of the page
// than it must.
export function setText(node, text) {
    if (node.textContent !== text)
        node.textContent = text;
}

// Sets `hidden` only when it changes.
export function setHidden(node, hidden) {
    if (node.hidden !== hidden)
        node.hidden = hidden;
}

// Work a press owes but the person need not wait for: it runs once the next
// screen has been painted and the browser has nothing else to do, or
// `timeout` milliseconds later at the latest.
export const whenIdle = (work, timeout) =>
    window.requestIdleCallback ? requestIdleCallback(work, timeout ? { timeout } : undefined) : setTimeout(work, 1);

// The page texts are the bank's and the analysis', HTML with <b> and <br>. They
// are parsed in a template, whose content is inert (nothing in it runs or
// loads), and only text, bold and line breaks are kept.
const parser = document.createElement('template');
function keptNodes(source) {
    const kept = [];
    for (const node of source.childNodes) {
        if (node.nodeType === Node.TEXT_NODE) {
            kept.push(document.createTextNode(node.data));
        } else if (node.nodeName === 'BR') {
            kept.push(document.createElement('br'));
        } else if (node.nodeName === 'B') {
            const bold = document.createElement('b');
            bold.append(...keptNodes(node));
            kept.push(bold);
        } else if (node.nodeType === Node.ELEMENT_NODE) {
            kept.push(...keptNodes(node));
        }
    }
    return kept;
}

// A page the rules wrote, into `textNode`, and its name, which assistive
// technology calls the page area by, into `nameNode`. A question's page is
// plain text, which needs no parser: the parser would only make its line
// ends LF.
export function showPage(nameNode, textNode, name, html) {
    setText(nameNode, name);
    if (/^[^<&\r\0]*\r\n$/.test(html)) {
        textNode.textContent = `${html.slice(0, -2)}\n`;
    } else {
        parser.innerHTML = html;
        textNode.replaceChildren(...keptNodes(parser.content));
        parser.innerHTML = '';
    }
}

// A click or the focus selects the whole code field, so that a paste or the
// first key typed replaces the code instead of joining it; once the field
// has the focus, a click places the cursor as usual.
export function selectWholeFieldOnFocus(field) {
    let clickGaveFocus = false;
    field.addEventListener('pointerdown', () => {
        clickGaveFocus = document.activeElement !== field;
    });
    field.addEventListener('focus', () => field.select());
    field.addEventListener('pointerup', (event) => {
        // The click's own pointerup would put a cursor in place of the
        // selection; a drag that selected part of the code keeps it.
        if (clickGaveFocus && field.selectionStart === field.selectionEnd) {
            event.preventDefault();
            field.select();
        }
        clickGaveFocus = false;
    });
}

// The page's module of the desktop's rules, compiled to WebAssembly, loaded
// by `load()` once and shared by every caller. A load that failed (the host
// or the network down) is not kept: the next call loads again, under an
// address of its own, since a browser keeps a failed module import for the
// page's lifetime. The footer, and every .bank-fingerprint, name the program
// and the bank that runs, and <html data-rules> tells where the load stands.
export function moduleLoader(address) {
    let loading = null;
    let attempts = 0;
    return function load() {
        if (!loading) {
            const attempt = attempts === 0 ? address : `${address}?attempt=${attempts}`;
            attempts += 1;
            document.documentElement.dataset.rules = 'loading';
            loading = import(attempt)
                .then((kervistest) => kervistest.default())
                .then(
                    (loaded) => {
                        setText(element('version'), loaded.programVersion());
                        for (const node of document.querySelectorAll('#fingerprint, .bank-fingerprint'))
                            setText(node, loaded.bankFingerprint());
                        document.documentElement.dataset.rules = 'ready';
                        return loaded;
                    },
                    (failure) => {
                        loading = null;
                        document.documentElement.dataset.rules = 'failed';
                        throw failure;
                    },
                );
        }
        return loading;
    };
}

// The service worker keeps the site for a start without the network; it is
// set up once the page has loaded and the browser is idle. It keeps the
// page's build, `build`, while the page says it runs it. A page it did not
// control from the start asks again, through it, for the files of the build
// it has loaded, so that the worker keeps those it does not keep yet (the
// curator's module, which a new worker leaves out); <html data-offline>
// says when that is done.
const NAMED_BY_CONTENT = /@NAMED_BY_CONTENT@/;
async function keepWhatWasLoaded() {
    const loaded = performance
        .getEntriesByType('resource')
        .map((entry) => new URL(entry.name))
        .filter((url) => url.origin === location.origin && NAMED_BY_CONTENT.test(url.pathname));
    await Promise.all(loaded.map((url) => fetch(url.pathname).catch(() => {})));
    document.documentElement.dataset.offline = 'kept';
}

export function keepSiteOffline(build) {
    if (!('serviceWorker' in navigator))
        return;
    navigator.serviceWorker.addEventListener('message', (event) => {
        if (event.data === 'kervistest-build')
            event.ports[0]?.postMessage(build);
    });
    navigator.serviceWorker.startMessages();
    if (navigator.serviceWorker.controller)
        document.documentElement.dataset.offline = 'kept';
    else
        navigator.serviceWorker.addEventListener('controllerchange', keepWhatWasLoaded, { once: true });
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (document.readyState === 'complete')
        whenIdle(register, 2000);
    else
        window.addEventListener('load', () => whenIdle(register, 2000));
}

// A page framed by another site could be dressed up as something else: it
// starts only on its own.
export function framed() {
    if (window.top === window.self)
        return false;
    document.body.hidden = true;
    return true;
}
