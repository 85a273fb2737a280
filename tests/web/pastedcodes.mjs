// SPDX-License-Identifier: MIT
// The table of pasted codes (tests/pasted-codes.json), which the rules' and
// the desktop window's suites read too: each text as the code field gets it,
// with the count, the error box's text and the page's HTML every front-end
// must show for it, built here from data/questions.txt.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { ROOT, readBank } from './harness.mjs';

const table = JSON.parse(readFileSync(path.join(ROOT, 'tests/pasted-codes.json'), 'utf8'));
const bank = readBank();
const questionOfCode = new Map(
    bank.questions.map((_, k) => [(k + 16).toString(16).toUpperCase().padStart(2, '0'), k]),
);

function inputOf(pieces) {
    return pieces
        .map((piece) => {
            if (typeof piece === 'string')
                return piece;
            if ('repeat' in piece)
                return piece.repeat.repeat(piece.times);
            return String.fromCharCode(Number.parseInt(piece.unit, 16));
        })
        .join('');
}

const escaped = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

function linesOf(entry) {
    const [kind, argument] = entry.split(' ');
    if (kind === 'allCorrect')
        return ['Все ответы верны 0_о ??? <br><br>'];
    if (kind === 'incomplete')
        return [`<br><b>Внимание:</b> код неполный, в нём ответов: ${argument} из 75<br>`];
    const code = argument.slice(0, 2);
    const digit = Number(argument[2]);
    if (kind === 'unknown') {
        return [
            `<b>Вопрос:</b> неизвестный код вопроса «${escaped(code)}»<br>`,
            '<br><b>Верный ответ:</b> неизвестен<br><br>',
        ];
    }
    const { text, answers } = bank.questions[questionOfCode.get(code)];
    return [
        `<b>Вопрос:</b> ${text}<br>`,
        ...(digit >= 2 && digit <= 4 ? [`<b>Ответ:</b> ${answers[digit - 1]}`] : []),
        `<br><b>Верный ответ:</b> ${answers[0]}<br><br>`,
    ];
}

// Every case: its name, the field's text, the count, the error box's text
// ('' for none) and the page's HTML, each line followed by CR LF.
export const pastedCodes = table.cases.map((entry) => ({
    name: entry.name,
    input: inputOf(entry.input),
    count: entry.count,
    error: entry.error,
    html: entry.page.flatMap(linesOf).map((line) => `${line}\r\n`).join(''),
}));

// The page a case expects and the page shown, both as the browser parses
// them, and the page area's name.
export const pagesOf = (page, code) =>
    page.evaluate((expectedHtml) => {
        const parsed = new DOMParser().parseFromString(expectedHtml, 'text/html');
        return {
            expected: parsed.body.innerHTML,
            shown: document.getElementById('page-text').innerHTML,
            name: document.getElementById('page-name').textContent,
        };
    }, code.html);
