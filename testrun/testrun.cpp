// SPDX-License-Identifier: MIT
#include "testrun.h"

#include "common/cp1251.h"
#include "common/kervistesterror.h"
#include "testrun/questionschedule.h"

#include <exception>

const std::string& introductionLine() {
    static const std::string line = *cp1251::fromUtf8(
        "После запуска приложения нажмите \"<b>Начать тестирование</b>\""
        "<br>Выбирайте из предложенных вариантов ответа и нажимайте \"<b>продолжить</b>\""
        "<br>В конце Вы получите результат");
    return line;
}

void beginTestRun(TestRun& run, RandomSource& random, const SeedClock& clock) {
    run.state.currentQuestion = -100;
    // The order and the step need no page: a page that cannot be written at
    // start-up is reported, but must not leave the test without its order,
    // which would record questions never shown and fail every press after.
    std::exception_ptr pageFailure;
    try {
        run.page.addPageLine(introductionLine());
        run.page.writePage();
        run.page.showPage();
    } catch (const KervisError&) {
        pageFailure = std::current_exception();
    }
    drawQuestionSchedule(run.state.questionSchedule, random, clock);
    run.state.stepNo = -1;
    if (pageFailure)
        std::rethrow_exception(pageFailure);
}
