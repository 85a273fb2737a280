// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What the page shows, for whoever names it to assistive technology.
enum class PageKind { Introduction, Question, Result };

// The name a screen reader reads the page view by, in UTF-8: "Инструкция",
// "Вопрос 6 из 75" (a question's page carries its number and the total) or
// "Результат", for the summary and every analysis.
std::string pageName(PageKind kind, int number = 0, int total = 0);
