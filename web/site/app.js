// SPDX-License-Identifier: MIT
// The page's script, as thin as the desktop's test window: it forwards each
// press to the run and shows what the run returns. The order, the rows, the
// page texts, the code and its analysis all come from the desktop's rules,
// compiled to WebAssembly, which run in worker.js.
const element = (id) => document.getElementById(id);

const screens = {
    entry: { section: element('entry'), title: 'Вход' },
    test: { section: element('test'), title: 'Тестирование от Кервис' },
    cancelled: { section: element('cancelled'), title: 'Тестирование отменено' },
};
const testScreen = screens.test.section;
const nextButton = element('next');
const copyButton = element('copy');
const codeField = element('code');
const answers = element('answers');
const options = [...answers.querySelectorAll('input')];
const captions = [...answers.querySelectorAll('span')];
const pageName = element('page-name');
const pageText = element('page-text');
const errorText = element('error');

// The run and its calls. Each call is answered in the order it was made.
let worker = null;
let workerFailed = false;
const waiting = new Map();
let lastCall = 0;

function call(name, ...args) {
    const id = ++lastCall;
    return new Promise((resolve, reject) => {
        if (workerFailed)
            return reject(new Error('worker'));
        waiting.set(id, { resolve, reject });
        worker.postMessage({ id, call: name, args });
    });
}

function answer({ data: { id, result, error } }) {
    const caller = waiting.get(id);
    waiting.delete(id);
    if (error === undefined)
        caller.resolve(result);
    else
        caller.reject(new Error(error));
}

function failAll() {
    workerFailed = true;
    for (const caller of waiting.values())
        caller.reject(new Error('worker'));
    waiting.clear();
}

// The page's actions run one after another, each seeing the screen the one
// before it left, as the desktop's events do: a second press that comes
// before the first is answered reads the answers the first put on screen.
// While any is under way the test screen is busy.
let actions = Promise.resolve();
let actionsUnderWay = 0;
function act(action) {
    ++actionsUnderWay;
    testScreen.setAttribute('aria-busy', 'true');
    actions = actions
        .then(action)
        .catch(showLoadError)
        .finally(() => {
            if (--actionsUnderWay === 0)
                testScreen.removeAttribute('aria-busy');
        });
}

function showLoadError() {
    const text = 'Тест не загрузился: обновите страницу.';
    element('load-error').textContent = text;
    showError(text);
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

// What assistive technology calls the page area, by the page it shows.
function namePage(kind, number, total) {
    if (kind === 'introduction')
        pageName.textContent = 'Инструкция';
    else if (kind === 'question')
        pageName.textContent = `Вопрос ${number} из ${total}`;
    else
        pageName.textContent = 'Результат';
}

function showPage(html) {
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
function resetTestScreen(introduction) {
    for (const id of ['progress', 'score', 'code-row', 'answers'])
        element(id).hidden = true;
    options[0].checked = true;
    nextButton.textContent = 'Начать тестирование';
    showError('');
    namePage('introduction');
    showPage(introduction);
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
    namePage(shown.pageKind, shown.pageNumber, shown.total);
    showPage(shown.page);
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

// The run of the program's next start, begun as soon as the last one ended,
// as the desktop begins it at start-up.
let nextStart = null;

async function nextClicked() {
    showError('');
    const shown = await call('press', checkedRow());
    if (shown.kind === 'closing') {
        await call('close');
        nextStart = call('start');
        showScreen('entry');
        element('enter').focus();
        return;
    }
    showQuestion(shown);
    if (shown.kind === 'ended') {
        showTestEnd(shown);
    } else {
        // As on the desktop: the checked top answer has the focus, the arrow
        // keys choose and Tab goes on to "продолжить".
        options[0].focus();
    }
}

async function copyClicked() {
    // The caption promises a copy: the code goes to the clipboard, to be sent
    // to the curator, before the analysis runs. A browser that refuses leaves
    // the code in its field to be copied by hand.
    navigator.clipboard?.writeText(codeField.value).catch(() => {});
    showError('');
    element('score').hidden = false;
    showCorrectCount(0);
    namePage('result');
    const analysis = await call('analyse', codeField.value);
    showCorrectCount(analysis.correctCount);
    showPage(analysis.page);
    showError(analysis.error);
}

async function enterClicked() {
    resetTestScreen(await nextStart);
    showScreen('test');
    nextButton.focus();
}

async function cancelClicked() {
    // A page cannot end the browser's program: the nearest thing is a screen
    // that says the test was cancelled, with a way back to the entry screen.
    showScreen('cancelled');
    element('cancelled-title').focus();
    await call('cancel');
    nextStart = call('start');
}

function backClicked() {
    showScreen('entry');
    element('enter').focus();
}

// A page framed by another site could be dressed up as something else: it
// starts only on its own.
if (window.top === window.self) {
    worker = new Worker('worker.js', { type: 'module' });
    worker.onmessage = answer;
    worker.onerror = failAll;
    nextStart = call('start');
    nextStart.catch(() => {});
    element('enter').addEventListener('click', () => act(enterClicked));
    element('cancel').addEventListener('click', () => act(cancelClicked));
    element('back').addEventListener('click', backClicked);
    nextButton.addEventListener('click', () => act(nextClicked));
    copyButton.addEventListener('click', () => act(copyClicked));
    // The service worker keeps the site for a start without the network. It
    // is set up once the page's own work is done and the browser is idle:
    // set up next to it, it slowed the entry screen's first second.
    if ('serviceWorker' in navigator) {
        const whenIdle = window.requestIdleCallback ?? setTimeout;
        const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
        nextStart.then(() => whenIdle(register), () => {});
    }
} else {
    document.body.hidden = true;
}
