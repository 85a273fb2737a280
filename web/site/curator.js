// SPDX-License-Identifier: MIT
// The curator's page: the analysis of a result code and the access-number
// generator, as thin as the desktop's windows. The counts, the page of wrong
// answers, the lists, the numbers and every error text come from the
// desktop's rules, compiled to WebAssembly (this page's module, named by its
// content as this script is: one build, web/site.cmake). The curator check
// and its secrets stay on the desktop: a static page can hold no secret.
import {
    element,
    framed,
    keepSiteOffline,
    moduleLoader,
    selectWholeFieldOnFocus,
    setText,
    showPage,
} from './@SHARED_SCRIPT@';

const loadRules = moduleLoader('./@RULES_MODULE@');
const BUILD = document.documentElement.dataset.build;

const tools = element('tools');
const codeField = element('code');
const checkButton = element('check');
const analysisError = element('analysis-error');
const score = element('score');
const scoreCount = element('score-count');
const pageArea = element('page');
const nickField = element('nick');
// The generator's lists by the rules' entries they show.
const listEntries = { day: 'dayEntries', month: 'monthEntries', hour: 'hourEntries', slot: 'slotEntries' };
const lists = Object.keys(listEntries).map(element);
const getNumberButton = element('get-number');
const numberField = element('number');
const numberError = element('number-error');
const numberStatus = element('number-status');
// Each control waits for the rules: the lists are theirs, and so is what a
// press gives.
const controls = [codeField, checkButton, nickField, ...lists, element('year'), getNumberButton];

let rules = null;
let curator = null;

// The decimal separator of the user's language, as the browser gives it; the
// rules take "," for one that has no Windows-1251 code.
function localeSeparator() {
    try {
        return new Intl.NumberFormat().formatToParts(1.5).find((part) => part.type === 'decimal')?.value ?? ',';
    } catch {
        return ',';
    }
}

// A list's entries from the rules, the first one chosen.
function fillList(list, entries) {
    const options = [];
    for (let k = 0; k < entries.size(); ++k)
        options.push(new Option(entries.get(k)));
    entries.delete();
    list.replaceChildren(...options);
    list.selectedIndex = 0;
}

// "Проверить": the count and the page the analysis last wrote, and the
// error box's text when the code stopped it, as on the desktop.
function checkClicked() {
    setText(analysisError, '');
    const analysis = curator.analyse(codeField.value);
    score.hidden = false;
    setText(scoreCount, String(analysis.correctCount));
    showPage(element('page-name'), element('page-text'), analysis.pageName, analysis.page);
    pageArea.hidden = false;
    // The page stands in a box of its own that scrolls, so that the
    // generator under it stays in reach.
    pageArea.tabIndex = 0;
    setText(analysisError, analysis.error);
}

// The nick field takes only text whose every character has a Windows-1251
// code, as the generator window's does: an edit that brings in any other is
// undone, with the cursor where it stood.
let acceptedNick = '';
function nickEdited() {
    if (rules.BrowserCurator.isNickText(nickField.value)) {
        acceptedNick = nickField.value;
        return;
    }
    const cursor = Math.max(0, (nickField.selectionStart ?? 0) - (nickField.value.length - acceptedNick.length));
    nickField.value = acceptedNick;
    nickField.setSelectionRange(cursor, cursor);
}

// "Получить": the number for the nick and the lists' positions (-1 for a
// list without a chosen entry). A failure names itself and leaves the last
// number in place, as the desktop's error box does.
function getNumberClicked() {
    setText(numberError, '');
    const [day, month, hour, slot] = lists.map((list) => list.selectedIndex);
    const shown = curator.number(nickField.value, day, month, hour, slot);
    if (shown.error) {
        setText(numberError, shown.error);
        return;
    }
    numberField.value = shown.number;
    // A read-only field's new value is not read out by itself.
    setText(numberStatus, '');
    setText(numberStatus, `${numberField.labels[0].textContent}: ${shown.number}`);
}

// Enter in a field presses the button beside it.
function pressOnEnter(field, button) {
    field.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && !event.isComposing) {
            event.preventDefault();
            button.click();
        }
    });
}

function ready(loaded) {
    rules = loaded;
    curator = new loaded.BrowserCurator(localeSeparator());
    for (const list of lists)
        fillList(list, loaded.BrowserCurator[listEntries[list.id]]());
    for (const control of controls)
        control.disabled = false;
    tools.removeAttribute('aria-busy');
}

function start() {
    checkButton.addEventListener('click', checkClicked);
    getNumberButton.addEventListener('click', getNumberClicked);
    nickField.addEventListener('input', nickEdited);
    selectWholeFieldOnFocus(codeField);
    pressOnEnter(codeField, checkButton);
    pressOnEnter(nickField, getNumberButton);
    // The service worker is set up once the module is there, so that it
    // can keep the module the page loaded.
    loadRules()
        .then(ready, () => {
            tools.removeAttribute('aria-busy');
            setText(element('load-error'), 'Страница не загрузилась: проверьте связь и обновите страницу.');
        })
        .finally(() => keepSiteOffline(BUILD));
}

if (!framed())
    start();
