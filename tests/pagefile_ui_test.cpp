// The page file through the real windows in folders that real machines have:
// a folder name that is no UTF-8 text and a FIFO.
#include "app/conf.h"
#include "common/cp1251.h"
#include "page/pageview.h"
#include "quiz/form1.h"
#include "quiz/questionbank.h"
#include "uifixture.h"

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PageFileUiTest : public UiFixture {
protected:
    void TearDown() override {
        UiFixture::TearDown();
        // The temporary folder's own removal goes through Qt's file names,
        // which cannot name a folder whose name is no UTF-8 text.
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }

    fs::path folder() const { return fs::path(directory().toStdString()); }
    fs::path pageFilePath() const { return folder() / "tester.html"; }
    PageView* view() { return control<PageView>(app().Form1(), "test"); }
    QString shownText() { return view()->toPlainText().trimmed(); }
};

} // namespace

TEST_F(PageFileUiTest, TheProgramWorksInAFolderWhoseNameIsNoUtf8) {
    // "Тест" in Windows-1251, as an archive from another system unpacks it.
    const fs::path foreign = folder() / "\xD2\xE5\xF1\xF2";
    fs::create_directory(foreign);
    ASSERT_EQ(::chdir(foreign.c_str()), 0);

    startApp();
    settle();
    EXPECT_EQ(bytesOf(foreign / "tester.html"), introductionPage().toStdString());
    EXPECT_EQ(view()->shownFile().native(), (foreign / "tester.html").native());
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("После запуска приложения")))
        << shownText().toStdString();

    click(app().conf(), "Button1");
    click(app().Form1(), "next");
    settle();
    const std::string question =
        QuestionBank::builtIn().questionText(app().Form1().runState().CurrentQuestion);
    EXPECT_EQ(bytesOf(foreign / "tester.html"), question + "\r\n");
    EXPECT_EQ(shownText().toStdString(), cp1251::toUtf8(question));

    // The error box shows the path as text, each byte that is no character as U+FFFD.
    fs::remove(foreign / "tester.html");
    fs::create_directory(foreign / "tester.html");
    ErrorRecorder errors;
    click(app().Form1(), "next");
    settle();
    EXPECT_EQ(errors.messages,
              QStringList{QStringLiteral("Cannot create file \"%1/\uFFFD\uFFFD\uFFFD\uFFFD/"
                                         "tester.html\". Is a directory.")
                              .arg(directory())});
}

TEST_F(PageFileUiTest, AFifoAsThePageFileDoesNotHangTheStart) {
    ASSERT_EQ(::mkfifo(pageFilePath().c_str(), 0600), 0);
    // A start that waits for a reader is ended by the alarm.
    ::alarm(20);
    ErrorRecorder errors;
    startApp();
    settle();
    ::alarm(0);
    EXPECT_EQ(errors.messages,
              QStringList{QStringLiteral("Cannot create file \"%1\". No such device or address.")
                              .arg(pagePath())});
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
}
