// SPDX-License-Identifier: MIT
// The page's script, as thin as the desktop's test window: it forwards each
// press to the run and shows what the run returns. The order, the rows, the
// page texts, the code, its analysis and the run's saved form all come from
// the desktop's rules, compiled to WebAssembly (the module, named by its
// content as this script is: one build, web/site.cmake).
import {
    element,
    framed,
    keepSiteOffline,
    moduleLoader,
    selectWholeFieldOnFocus,
    setHidden,
    setText,
    showPage as showRulesPage,
    whenIdle,
} from './@SHARED_SCRIPT@';

const loadRules = moduleLoader('./@RULES_MODULE@');
const BUILD = document.documentElement.dataset.build;
// The tab's own storage: the run's saved form while a test is under way, and
// how far a reload was sent back toward the run's build.
const SAVED_RUN = 'kervistest-run';
const SENT_TO_BUILD = 'kervistest-sent-to-build';
// A page of an earlier build that the host keeps under the build's name
// (index.build-<build>.html, scripts/publish-web), for a tab whose test began
// on that build; once the test is over the tab goes back to the site's page.
const KEPT_PAGE = /\.build-[0-9a-f]{8}\.html$/;
const thisPage = () => location.pathname.split('/').at(-1) || 'index.html';
const sitePage = () => thisPage().replace(KEPT_PAGE, '.html');
const onKeptPage = KEPT_PAGE.test(thisPage());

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

// The desktop's rules, compiled to WebAssembly: loaded once the entry screen
// has been painted and the browser is idle, so that nothing of them holds it
// up and "Вход" finds them ready; a failed load is tried again by the next
// press.
let rules = null;
const loadModule = () =>
    loadRules().then((loaded) => {
        rules = loaded;
        return loaded;
    });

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

function showPage(name, html) {
    showRulesPage(pageName, pageText, name, html);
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

// The entry screen after a test: on a kept page of an earlier build, the
// site's own page, so that the next test is on the build the host serves.
function backToEntry() {
    if (onKeptPage)
        location.replace(sitePage());
    else
        showEntry();
}

function closeTest() {
    run.close();
    endRun();
    backToEntry();
}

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
        // A run begun on another build that this one cannot take up, and
        // whose own build the host no longer has: the testee is told.
        const updated = runsOtherBuild() !== null;
        endRun();
        showEntry();
        if (updated) {
            setText(
                element('load-error'),
                'Тест на сайте обновился, и начатый тест продолжить нельзя: ответы, данные до обновления, не сохранились. Нажмите «Вход», чтобы начать тест заново.',
            );
        }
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

// The build the tab's run began on, when that is not this page's.
function runsOtherBuild() {
    const build = new URLSearchParams(location.search).get('build');
    return build && /^[0-9a-f]{8}$/.test(build) && build !== BUILD && savedRun() !== null ? build : null;
}

// The page of `build` that the host keeps under the build's name, if the
// site's list of its builds (builds.json) names that build.
async function keptPageOf(build) {
    try {
        const answer = await fetch('builds.json', { cache: 'no-cache' });
        const builds = answer.ok ? (await answer.json())?.builds : null;
        const entry = Array.isArray(builds) ? builds.find((listed) => listed?.build === build) : undefined;
        return entry?.modules && Object.hasOwn(entry.modules, sitePage())
            ? sitePage().replace(/\.html$/, `.build-${build}.html`)
            : null;
    } catch {
        return null;
    }
}

// A page served for another build than the one the tab's run began on (a
// reload after the host was updated) sends the tab on toward that build,
// each way once: to its address again, which a service worker answers with
// that build's page while it keeps it, and then to that build's page as the
// host keeps it. Resolves to whether the tab goes elsewhere; where neither
// way leads, this build takes the run up if its rules can, or says why not.
async function sentToTheRunsBuild() {
    const build = runsOtherBuild();
    if (!build)
        return false;
    let sent;
    try {
        sent = sessionStorage.getItem(SENT_TO_BUILD);
    } catch {
        return false;
    }
    const send = (way, address) => {
        sessionStorage.setItem(SENT_TO_BUILD, `${build} ${way}`);
        location.replace(address);
        return true;
    };
    const worker = await navigator.serviceWorker?.getRegistration().catch(() => undefined);
    if (worker && sent !== `${build} worker` && sent !== `${build} kept`)
        return send('worker', location.href);
    if (sent === `${build} kept`)
        return false;
    const kept = await keptPageOf(build);
    sessionStorage.setItem(SENT_TO_BUILD, `${build} kept`);
    return kept ? send('kept', `${kept}?build=${build}`) : false;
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
    element('back').addEventListener('click', backToEntry);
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
    keepSiteOffline(BUILD);
}

if (!framed())
    sentToTheRunsBuild().then(
        (sent) => sent || start(),
        () => start(),
    );
