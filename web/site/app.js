// SPDX-License-Identifier: MIT
// The page's script, as thin as the desktop's test window: it forwards each
// press to the run and shows what the run returns. The order, the rows, the
// page texts, the code and its analysis all come from the desktop's rules,
// compiled to WebAssembly (kervistest.js and kervistest.wasm).
const element = (id) => document.getElementById(id);

const screens = {
    entry: { section: element('entry'), title: 'Вход' },
    test: { section: element('test'), title: 'Тестирование от Кервис' },
    cancelled: { section: element('cancelled'), title: 'Тестирование отменено' },
};
const nextButton = element('next');
const copyButton = element('copy');
const codeField = element('code');
const answers = element('answers');
const options = [...answers.querySelectorAll('input')];
const captions = [...answers.querySelectorAll('span')];
const pageName = element('page-name');
const pageText = element('page-text');
const errorText = element('error');

// The desktop's rules, compiled to WebAssembly, loaded when the testee first
// shows the intent to start (a pointer or the focus on "Вход"), so that
// nothing of them holds up the entry screen. The service worker has them
// ready by then.
let moduleReady = null;
function loadModule() {
    moduleReady ??= import('./kervistest.js').then((kervistest) => kervistest.default());
    return moduleReady;
}
// The module once loaded, and the run it holds.
let rules = null;
let run = null;

function showLoadError() {
    element('load-error').textContent = 'Тест не загрузился: обновите страницу.';
}

function showScreen(name) {
    for (const [key, screen] of Object.entries(screens))
        screen.section.hidden = key !== name;
    document.title = screens[name].title;
}

// The page texts are the bank's and the analysis', HTML with <b> and <br>. They
// are parsed, never run: only text, bold and line breaks are kept.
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

// The page the run's view shows, and what assistive technology calls the page
// area by it.
function showPage(name, html) {
    pageName.textContent = name;
    const parsed = new DOMParser().parseFromString(html, 'text/html');
    pageText.replaceChildren(...keptNodes(parsed.body));
}

function showError(text) {
    errorText.textContent = text;
}

function showCorrectCount(count) {
    element('score-count').textContent = String(count);
}

// The test screen as a fresh start shows it: the introduction and "Начать тестирование".
function resetTestScreen() {
    for (const id of ['progress', 'score', 'code-row', 'answers'])
        element(id).hidden = true;
    options[0].checked = true;
    nextButton.textContent = 'Начать тестирование';
    showError('');
    showPage(run.pageName(), run.page());
}

function checkedRow() {
    const row = options.findIndex((option) => option.checked);
    return row < 0 ? 0 : row;
}

function showQuestion(shown) {
    element('progress').hidden = false;
    element('question-number').textContent = String(shown.number);
    element('question-total').textContent = String(shown.total);
    nextButton.textContent = 'продолжить';
    element('code-row').hidden = true;
    shown.answers.forEach((caption, row) => {
        captions[row].textContent = caption;
    });
    options[0].checked = true;
    answers.hidden = false;
    showPage(shown.pageName, shown.page);
}

function showTestEnd(shown) {
    element('score').hidden = true;
    codeField.value = shown.resultCode;
    element('code-row').hidden = false;
    // The next choice is what to do with the result: the focus leaves "закрыть",
    // so that one key press too many does not take the code off the screen.
    copyButton.focus();
    answers.hidden = true;
    element('progress').hidden = true;
    nextButton.textContent = 'закрыть';
}

// The run's memory in the WebAssembly is the script's to free.
function dropRun() {
    run?.delete();
    run = null;
}

function showEntry() {
    showScreen('entry');
    element('enter').focus();
}

function closeTest() {
    run.close();
    dropRun();
    showEntry();
}

function nextClicked() {
    showError('');
    const shown = run.press(checkedRow());
    if (shown.kind === rules.PressKind.Closing) {
        closeTest();
        return;
    }
    showQuestion(shown);
    if (shown.kind === rules.PressKind.TestEnded) {
        showTestEnd(shown);
    } else {
        // As on the desktop: the checked top answer has the focus, the arrow
        // keys choose and Tab goes on to "продолжить".
        options[0].focus();
    }
}

// A click or the focus selects the whole code field, so that a paste or the
// first key typed replaces the code instead of joining it; once the field
// has the focus, a click places the cursor as usual.
function selectWholeFieldOnFocus(field) {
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

function copyClicked() {
    // The caption promises a copy: the code goes to the clipboard, to be sent
    // to the curator, before the analysis runs. A browser that refuses leaves
    // the code in its field to be copied by hand.
    navigator.clipboard?.writeText(codeField.value).catch(() => {});
    showError('');
    element('score').hidden = false;
    showCorrectCount(0);
    const analysis = run.analyse(codeField.value);
    showCorrectCount(analysis.correctCount);
    showPage(analysis.pageName, analysis.page);
    showError(analysis.error);
}

// The program's start: the introduction shown and the order drawn.
async function enterClicked() {
    const entry = screens.entry.section;
    entry.setAttribute('aria-busy', 'true');
    try {
        rules = await loadModule();
        run ??= new rules.BrowserRun();
    } catch {
        showLoadError();
        return;
    } finally {
        entry.removeAttribute('aria-busy');
    }
    resetTestScreen();
    showScreen('test');
    nextButton.focus();
}

function cancelClicked() {
    // A page cannot end the browser's program: the nearest thing is a screen
    // that says the test was cancelled, with a way back to the entry screen.
    dropRun();
    showScreen('cancelled');
    element('cancelled-title').focus();
}

// A page framed by another site could be dressed up as something else: it
// starts only on its own.
if (window.top === window.self) {
    const enter = element('enter');
    enter.addEventListener('pointerdown', loadModule);
    enter.addEventListener('focus', loadModule);
    enter.addEventListener('click', enterClicked);
    element('cancel').addEventListener('click', cancelClicked);
    element('back').addEventListener('click', showEntry);
    nextButton.addEventListener('click', nextClicked);
    copyButton.addEventListener('click', copyClicked);
    selectWholeFieldOnFocus(codeField);
    // The service worker keeps the site for a start without the network; it
    // is set up once the page has loaded and the browser is idle.
    if ('serviceWorker' in navigator) {
        const whenIdle = window.requestIdleCallback ?? setTimeout;
        const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
        window.addEventListener('load', () => whenIdle(register));
    }
} else {
    document.body.hidden = true;
}
