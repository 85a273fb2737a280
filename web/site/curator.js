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
const bankList = element('bank');
const codeField = element('code');
const checkButton = element('check');
const analysisError = element('analysis-error');
const score = element('score');
const analysisBank = element('analysis-bank');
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
const controls = [bankList, codeField, checkButton, nickField, ...lists, element('year'), getNumberButton];

let rules = null;
let curator = null;

// The banks the site has served, newest first, as scripts/publish-web lists
// them in builds.json: [{ bank, module }], the module being the glue of the
// newest build's curator's module with that bank, null for this page's own.
// A code names its questions by their place in a bank, so it is read by the
// bank it was made on, which the testee's summary names.
const PAGE = 'curator.html';
const FINGERPRINT = /^[0-9a-f]{8}$/;
// A module's glue of this folder: NAME.DIGITS.js, named by its content.
const MODULE = new RegExp(`^[a-z][a-z0-9-]*${/@NAMED_BY_CONTENT@/.source}`);
let banks = [];
// Each bank's analysis, once its module is loaded.
const curators = new Map();
// A module import that failed is kept by the browser for the page's
// lifetime: another try asks under another address.
const attempts = new Map();

class BankNotRead extends Error {}

function listedBanks(list, own) {
    const listed = [];
    for (const entry of Array.isArray(list?.builds) ? list.builds : []) {
        const module = entry?.modules?.[PAGE];
        if (typeof entry?.bank !== 'string' || !FINGERPRINT.test(entry.bank))
            continue;
        if (typeof module !== 'string' || !MODULE.test(module) || !module.endsWith('.js'))
            continue;
        if (listed.some(({ bank }) => bank === entry.bank))
            continue;
        listed.push({ bank: entry.bank, module: entry.bank === own ? null : module });
    }
    // A site copied in by hand has no list, or one without this build.
    if (!listed.some(({ bank }) => bank === own))
        listed.unshift({ bank: own, module: null });
    return listed;
}

function showBanks(own) {
    const options = banks.map(({ bank }, k) => {
        const option = new Option(k === 0 && banks.length > 1 ? `${bank}, новейший` : bank, bank);
        option.selected = bank === own;
        return option;
    });
    bankList.replaceChildren(...options);
}

// The list of the site's banks, asked of the host; without it, this page's
// bank alone.
async function readBankList(own) {
    let list = null;
    try {
        const answer = await fetch('builds.json', { cache: 'no-cache' });
        if (answer.ok)
            list = await answer.json();
    } catch {
        // No list: the bank of this page is the one it reads.
    }
    banks = listedBanks(list, own);
    showBanks(own);
    document.documentElement.dataset.banks = 'listed';
}

const curatorOf = (loaded) => new loaded.BrowserCurator(localeSeparator());

// The analysis of another bank than this page's: that build's curator's
// module, which the host keeps, and which must hold the bank it is listed
// with.
async function loadBank(bank) {
    const { module } = banks.find((entry) => entry.bank === bank);
    const attempt = attempts.get(bank) ?? 0;
    attempts.set(bank, attempt + 1);
    const loaded = await (await import(`./${module}${attempt === 0 ? '' : `?attempt=${attempt}`}`)).default();
    let other;
    try {
        other = curatorOf(loaded);
    } catch {
        throw new BankNotRead();
    }
    if (loaded.bankFingerprint() !== bank || typeof other.analyse !== 'function')
        throw new BankNotRead();
    curators.set(bank, other);
    return other;
}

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
// error box's text when the code stopped it, as on the desktop, by the bank
// chosen, which is named beside the count. A bank whose module is not loaded
// yet is loaded first.
async function checkClicked() {
    setText(analysisError, '');
    const bank = bankList.value;
    let chosen = curators.get(bank);
    if (!chosen) {
        checkButton.setAttribute('aria-busy', 'true');
        try {
            chosen = await loadBank(bank);
        } catch (failure) {
            setText(
                analysisError,
                failure instanceof BankNotRead
                    ? `Банк вопросов ${bank} не читается этой страницей: его файлы на сайте не те.`
                    : `Банк вопросов ${bank} не загрузился: проверьте связь и нажмите «Проверить» ещё раз.`,
            );
            return;
        } finally {
            checkButton.removeAttribute('aria-busy');
        }
    }
    const analysis = chosen.analyse(codeField.value);
    setText(element('analysis-fingerprint'), bank);
    analysisBank.hidden = false;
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
    curator = curatorOf(loaded);
    const own = loaded.bankFingerprint();
    curators.set(own, curator);
    banks = [{ bank: own, module: null }];
    showBanks(own);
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
        .then((loaded) => {
            ready(loaded);
            return readBankList(loaded.bankFingerprint());
        }, () => {
            tools.removeAttribute('aria-busy');
            setText(element('load-error'), 'Страница не загрузилась: проверьте связь и обновите страницу.');
        })
        .finally(() => keepSiteOffline(BUILD));
}

if (!framed())
    start();
