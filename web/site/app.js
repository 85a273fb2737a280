// SPDX-License-Identifier: MIT
// The page's script, as thin as the desktop's test window: it forwards each
// press to the run and shows what the run returns. The order, the rows, the
// page texts, the code, its analysis and the run's saved form all come from
// the desktop's rules, compiled to WebAssembly (the module, named by its
// content as this script is: one build, web/site.cmake).
const RULES_MODULE = './@RULES_MODULE@';
const BUILD = document.documentElement.dataset.build;
// The tab's own storage: the run's saved form while a test is under way, and
// the build a reload was sent back to once.
const SAVED_RUN = 'kervistest-run';
const SENT_TO_BUILD = 'kervistest-sent-to-build';

const element = (id) => document.getElementById(id);

const screens = {
    entry: { section: element('entry'), title: 'Вход' },
    test: { section: element('test'), title: 'Тестирование от Кервис' },
    cancelled: { section: element('cancelled'), title: 'Тестирование отменено' },
};
const enterButton = element('enter');
const nextButton = element('next');
const copyButton = element('copy');
const codeField = element('code');
const answers = element('answers');
const options = [...answers.querySelectorAll('input')];
const captions = [...answers.querySelectorAll('span')];
const progress = element('progress');
const progressBar = element('progress-bar');
const questionNumber = element('question-number');
const questionTotal = element('question-total');
const codeRow = element('code-row');
const pageArea = element('page');
const pageName = element('page-name');
const pageText = element('page-text');
const errorText = element('error');

// Only what changed is written, so that a press touches no more of the page
// than it must.
function setText(node, text) {
    if (node.textContent !== text)
        node.textContent = text;
}

// The desktop's rules, compiled to WebAssembly: loaded once the entry screen
// has been painted and the browser is idle, so that nothing of them holds it
// up and "Вход" finds them ready. A load that failed (the host or the network
// down) is not kept: the next press loads again, under an address of its own,
// since a browser keeps a failed module import for the page's lifetime.
// <html data-rules> tells where the load stands.
let moduleLoad = null;
let loadAttempts = 0;
let rules = null;
function loadModule() {
    if (!moduleLoad) {
        const address = loadAttempts === 0 ? RULES_MODULE : `${RULES_MODULE}?attempt=${loadAttempts}`;
        loadAttempts += 1;
        document.documentElement.dataset.rules = 'loading';
        moduleLoad = import(address)
            .then((kervistest) => kervistest.default())
            .then(
                (loaded) => {
                    rules = loaded;
                    // The footer names the bank that runs.
                    setText(element('version'), loaded.BrowserRun.programVersion());
                    setText(element('fingerprint'), loaded.BrowserRun.bankFingerprint());
                    document.documentElement.dataset.rules = 'ready';
                    return loaded;
                },
                (failure) => {
                    moduleLoad = null;
                    document.documentElement.dataset.rules = 'failed';
                    throw failure;
                },
            );
    }
    return moduleLoad;
}

// The run the module holds, begun as the desktop begins it at start-up (the
// introduction written, the order drawn) once the module is there, and under
// way from "Вход" until "закрыть" or "Отмена".
let run = null;
let underWay = false;

function showScreen(name) {
    for (const [key, screen] of Object.entries(screens))
        screen.section.hidden = key !== name;
    document.title = screens[name].title;
}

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

// The page the run's view shows, and what assistive technology calls the page
// area by it. A question's page is plain text, which needs no parser: the
// parser would only make its line ends LF.
function showPage(name, html) {
    setText(pageName, name);
    if (/^[^<&\r\0]*\r\n$/.test(html)) {
        pageText.textContent = `${html.slice(0, -2)}\n`;
    } else {
        parser.innerHTML = html;
        pageText.replaceChildren(...keptNodes(parser.content));
        parser.innerHTML = '';
    }
}

function showError(text) {
    setText(errorText, text);
}

function showCorrectCount(count) {
    setText(element('score-count'), String(count));
}

// The analysis stands in a box of its own that scrolls, so that the code and
// the buttons under it stay in reach.
function showAnalysisBox(shown) {
    element('test').classList.toggle('analysed', shown);
    if (shown)
        pageArea.tabIndex = 0;
    else
        pageArea.removeAttribute('tabindex');
}

// The test screen as a fresh start shows it: the introduction and "Начать тестирование".
function resetTestScreen() {
    for (const section of [progress, element('score'), codeRow, answers])
        section.hidden = true;
    showAnalysisBox(false);
    codeField.value = '';
    options[0].checked = true;
    setText(nextButton, 'Начать тестирование');
    showError('');
    showPage(run.pageName(), run.page());
}

function checkedRow() {
    const row = options.findIndex((option) => option.checked);
    return row < 0 ? 0 : row;
}

// Sets `hidden` only when it changes.
function setHidden(node, hidden) {
    if (node.hidden !== hidden)
        node.hidden = hidden;
}

function showQuestion(shown, checked = 0) {
    setHidden(progress, false);
    setText(questionNumber, String(shown.number));
    setText(questionTotal, String(shown.total));
    if (progressBar.max !== shown.total)
        progressBar.max = shown.total;
    progressBar.value = Math.min(shown.number, shown.total);
    setText(nextButton, 'продолжить');
    setHidden(codeRow, true);
    shown.answers.forEach((caption, row) => setText(captions[row], caption));
    if (!options[checked].checked)
        options[checked].checked = true;
    setHidden(answers, false);
    showPage(shown.pageName, shown.page);
}

function showTestEnd(shown) {
    element('score').hidden = true;
    codeField.value = shown.resultCode;
    codeRow.hidden = false;
    answers.hidden = true;
    progress.hidden = true;
    setText(nextButton, 'закрыть');
}

function showAnalysis(analysis) {
    element('score').hidden = false;
    showCorrectCount(analysis.correctCount);
    showPage(analysis.pageName, analysis.page);
    showAnalysisBox(true);
    showError(analysis.error);
}

// While a test is under way the tab keeps the run's saved form, which the
// rules write and read back; the page only stores the text. It is written
// once the press is on screen and the browser is idle, and at once when the
// tab is hidden, frozen or left. The tab's address names the build, so that a
// reload gets the same build's page (sw.js), and leaving asks first.
let savePending = false;
function saveRun() {
    savePending = false;
    if (!run || !underWay)
        return;
    try {
        sessionStorage.setItem(SAVED_RUN, run.state(checkedRow(), codeRow.hidden ? '' : codeField.value));
    } catch {
        // Storage refused (a private mode, a full quota): the test goes on
        // without a resume.
    }
}
function scheduleSave() {
    if (savePending)
        return;
    savePending = true;
    whenIdle(saveRun, 1000);
}
function flushSave() {
    if (savePending)
        saveRun();
}

function askBeforeLeaving(event) {
    flushSave();
    event.preventDefault();
    event.returnValue = '';
}

function runUnderWay() {
    underWay = true;
    history.replaceState(history.state, '', `?build=${BUILD}`);
    window.addEventListener('beforeunload', askBeforeLeaving);
    saveRun();
}

// "закрыть" and "Отмена" end the run: nothing of it is kept.
function endRun() {
    savePending = false;
    underWay = false;
    run?.delete();
    run = null;
    window.removeEventListener('beforeunload', askBeforeLeaving);
    try {
        sessionStorage.removeItem(SAVED_RUN);
        sessionStorage.removeItem(SENT_TO_BUILD);
    } catch {
        // Nothing was kept.
    }
    if (location.search)
        history.replaceState(history.state, '', location.pathname);
}

function showEntry() {
    showScreen('entry');
    enterButton.focus();
}

function closeTest() {
    run.close();
    endRun();
    showEntry();
}

// Work a press owes but the testee need not wait for: it runs once the next
// question has been painted and the browser has nothing else to do, or
// `timeout` milliseconds later at the latest.
const whenIdle = (work, timeout) =>
    window.requestIdleCallback ? requestIdleCallback(work, timeout ? { timeout } : undefined) : setTimeout(work, 1);

function nextClicked(event) {
    showError('');
    const shown = run.press(checkedRow());
    if (shown.kind === rules.PressKind.Closing) {
        closeTest();
        return;
    }
    showQuestion(shown);
    if (shown.kind === rules.PressKind.TestEnded) {
        showTestEnd(shown);
        // The next choice is what to do with the result: the focus leaves
        // "закрыть", so that one key press too many does not take the code
        // off the screen.
        copyButton.focus();
    } else if (event.detail === 0) {
        // As on the desktop: the checked top answer has the focus, the arrow
        // keys choose and Tab goes on to "продолжить". A key (or a screen
        // reader, whose clicks count no pointer press) gets it at once, so
        // that the next key goes to the answers.
        options[0].focus();
    } else {
        // A pointer's press gets it once the question is on screen and the
        // browser idle: moving the focus costs a layout of its own. A choice
        // made meanwhile keeps the focus where it went.
        whenIdle(() => {
            const focused = document.activeElement;
            if ((focused === nextButton || focused === document.body || !focused) && !answers.hidden)
                options[0].focus();
        }, 100);
    }
    scheduleSave();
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
    showAnalysis(run.analyse(codeField.value));
    scheduleSave();
}

// The run taken up where the tab's saved form left it, on the screen it was
// on; a form the rules refuse starts anew.
function resumeRun(saved) {
    run ??= new rules.BrowserRun();
    const resumed = run.resume(saved);
    if (!resumed.resumed) {
        endRun();
        showEntry();
        return;
    }
    const { shown } = resumed;
    if (resumed.stage === rules.RunStage.Introduction) {
        resetTestScreen();
    } else {
        showQuestion(shown, resumed.checkedRow);
        if (resumed.stage === rules.RunStage.Result) {
            showTestEnd(shown);
            codeField.value = resumed.codeField;
            if (resumed.analysed)
                showAnalysis(resumed.analysis);
        }
    }
    showScreen('test');
    if (resumed.stage === rules.RunStage.Introduction)
        nextButton.focus();
    else if (resumed.stage === rules.RunStage.Question)
        options[resumed.checkedRow].focus();
    else
        copyButton.focus();
    runUnderWay();
}

function savedRun() {
    try {
        return sessionStorage.getItem(SAVED_RUN);
    } catch {
        return null;
    }
}

// The program's start: the introduction shown and the order drawn, or the
// run the tab kept taken up. A press while the module still loads shows that
// it does, and waits for it; "Отмена" meanwhile wins.
let entering = null;
function showEntering(waiting) {
    if (waiting) {
        enterButton.setAttribute('aria-busy', 'true');
        setText(element('load-state'), 'Тест загружается…');
    } else {
        enterButton.removeAttribute('aria-busy');
        setText(element('load-state'), '');
    }
}

function startRun() {
    const saved = savedRun();
    if (saved !== null) {
        resumeRun(saved);
        return;
    }
    run ??= new rules.BrowserRun();
    resetTestScreen();
    showScreen('test');
    nextButton.focus();
    runUnderWay();
}

async function enterClicked() {
    setText(element('load-error'), '');
    if (rules) {
        startRun();
        return;
    }
    if (entering)
        return;
    const press = {};
    entering = press;
    showEntering(true);
    try {
        await loadModule();
    } catch {
        if (entering === press) {
            entering = null;
            showEntering(false);
            setText(element('load-error'), 'Тест не загрузился: проверьте связь и нажмите «Вход» ещё раз.');
        }
        return;
    }
    if (entering !== press)
        return;
    entering = null;
    showEntering(false);
    startRun();
}

function cancelClicked() {
    // A page cannot end the browser's program: the nearest thing is a screen
    // that says the test was cancelled, with a way back to the entry screen.
    // It wins over a "Вход" still waiting for the module.
    entering = null;
    showEntering(false);
    endRun();
    showScreen('cancelled');
    element('cancelled-title').focus();
}

// A page served for another build than the one the tab's run began on (a
// reload past the service worker) sends the tab once more to its address,
// which the service worker answers with that build's page while it keeps it.
function sentToTheRunsBuild() {
    const build = new URLSearchParams(location.search).get('build');
    if (!build || build === BUILD || savedRun() === null)
        return false;
    try {
        if (sessionStorage.getItem(SENT_TO_BUILD) === build)
            return false;
        sessionStorage.setItem(SENT_TO_BUILD, build);
    } catch {
        return false;
    }
    location.replace(location.href);
    return true;
}

// Once the module is there and the browser idle again: a run to throw away
// takes a few presses, so that the first press of the testee does not wait
// for the browser to compile what a press runs, and the testee's run is
// begun.
function beginInIdleTime() {
    whenIdle(() => {
        if (!rules || run)
            return;
        const rehearsal = new rules.BrowserRun();
        for (let press = 0; press < 3; ++press)
            rehearsal.press(0);
        rehearsal.state(0, '');
        rehearsal.delete();
        run = new rules.BrowserRun();
    }, 2000);
}

function start() {
    enterButton.addEventListener('click', enterClicked);
    element('cancel').addEventListener('click', cancelClicked);
    element('back').addEventListener('click', showEntry);
    nextButton.addEventListener('click', nextClicked);
    copyButton.addEventListener('click', copyClicked);
    answers.addEventListener('change', scheduleSave);
    codeField.addEventListener('input', scheduleSave);
    selectWholeFieldOnFocus(codeField);
    window.addEventListener('pagehide', flushSave);
    document.addEventListener('freeze', flushSave);
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden')
            flushSave();
    });

    if (savedRun() !== null) {
        // A reload, a tab brought back or Back and Forward: the test screen
        // comes back as soon as the module is there.
        showScreen('test');
        screens.test.section.setAttribute('aria-busy', 'true');
        loadModule()
            .then(startRun, () => {
                showEntry();
                setText(element('load-error'), 'Тест не загрузился: проверьте связь и нажмите «Вход» ещё раз.');
            })
            .finally(() => screens.test.section.removeAttribute('aria-busy'));
    } else {
        window.addEventListener('load', () => whenIdle(() => loadModule().then(beginInIdleTime, () => {}), 2000));
    }
    // The service worker keeps the site for a start without the network; it
    // is set up once the page has loaded and the browser is idle. It keeps
    // this page's build while the page says it runs it.
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.addEventListener('message', (event) => {
            if (event.data === 'kervistest-build')
                event.ports[0]?.postMessage(BUILD);
        });
        navigator.serviceWorker.startMessages();
        const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
        window.addEventListener('load', () => whenIdle(register, 2000));
    }
}

// A page framed by another site could be dressed up as something else: it
// starts only on its own.
if (window.top !== window.self) {
    document.body.hidden = true;
} else if (!sentToTheRunsBuild()) {
    start();
}
