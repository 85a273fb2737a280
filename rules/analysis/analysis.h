// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string_view>

class QuestionBank;
class ReportPage;

// Reads a result code back, white space dropped first (space, tab, line
// breaks, form feed, vertical tab and the no-break space 0xA0, as a chat or a
// mail adds them): every group whose digit is "1" raises the count
// (shown through `showCount` as it grows), every other group puts its question,
// the chosen answer and the right answer on the page, which is written and shown
// after each wrong group. Starts with the all-correct line on the page. The
// caller has already shown the count label at "0". Throws KervisError "'<c>' is
// not a valid integer value" for a wrong group whose digit is no decimal digit;
// what was done up to there stays done. Returns the number of right groups.
//
// A wrong group whose code names no question gets a line naming that code
// (HTML-escaped) instead of any question's texts. A text of fewer than 75 whole
// groups ends the page with a line saying how many answers it held.
int analyseResultCode(std::string_view pastedText, const QuestionBank& bank, ReportPage& page,
                      const std::function<void(int correct)>& showCount);

// The analysis of a code field's text as typed or pasted, in UTF-16 as the
// desktop's field and the browser's hold it: read by the one rule for typed
// and pasted text (rules/common/typedtext.h), then analysed as above. What
// "Скопировать" and "Проверить" run, on the desktop and in the browser.
int analyseCodeText(std::u16string_view codeText, const QuestionBank& bank, ReportPage& page,
                    const std::function<void(int correct)>& showCount);
