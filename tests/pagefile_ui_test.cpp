// SPDX-License-Identifier: MIT
// The page file through the real windows in folders that real machines have:
// a folder name that is no UTF-8 text, a FIFO, and files or links that another
// user left in a shared folder.
#include "deepfolder_posix.h"
#include "desktop/widgets/entrywindow.h"
#include "desktop/widgets/pageview.h"
#include "desktop/widgets/testwindow.h"
#include "environmentvalue_posix.h"
#include "filebytes.h"
#include "otheruser_posix.h"
#include "rules/bank/questionbank.h"
#include "rules/common/cp1251.h"
#include "startanew_posix.h"
#include "system/pagefile/pagefolder.h"
#include "uifixture.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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
    PageView* view() { return control<PageView>(app().testWindow(), "test"); }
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

    click(app().entryWindow(), "Button1");
    click(app().testWindow(), "next");
    settle();
    const std::string question =
        QuestionBank::builtIn().questionText(app().testWindow().runState().currentQuestion);
    EXPECT_EQ(bytesOf(foreign / "tester.html"), question + "\r\n");
    EXPECT_EQ(shownText().toStdString(), cp1251::toUtf8(question));

    // The error box shows the path as text, each byte that is no character as U+FFFD.
    fs::remove(foreign / "tester.html");
    fs::create_directory(foreign / "tester.html");
    ErrorRecorder errors;
    click(app().testWindow(), "next");
    settle();
    EXPECT_EQ(errors.messages,
              QStringList{QStringLiteral("Cannot create file \"%1/\uFFFD\uFFFD\uFFFD\uFFFD/"
                                         "tester.html\". Is a directory.")
                              .arg(directory())});
}

// A current directory whose path is longer than PATH_MAX: the page is written
// and shown through the directory itself, as in any other folder.
TEST_F(PageFileUiTest, TheProgramWorksInAFolderDeeperThanPathMax) {
    const DeepFolder deep(folder());
    deep.enter();
    startApp();
    settle();
    EXPECT_EQ(view()->shownFile(), deep.path() / "tester.html");
    EXPECT_TRUE(shownText().startsWith(QStringLiteral("После запуска приложения")))
        << shownText().toStdString();

    click(app().entryWindow(), "Button1");
    click(app().testWindow(), "next");
    settle();
    EXPECT_EQ(app().testWindow().runState().stepNo, 0);
    const std::string question =
        QuestionBank::builtIn().questionText(app().testWindow().runState().currentQuestion);
    EXPECT_EQ(shownText().toStdString(), cp1251::toUtf8(question));
}

// Started in a folder the user may not write, as "/" is to an ordinary user:
// start-up names the user's own folder on standard error, and the whole test
// is taken there without an error box. Root may write anywhere, so as root
// the child process that runs this test anew takes the rights of nobody; as
// anyone else the folder is made read-only. The child tells what it saw on
// standard error.
TEST_F(PageFileUiTest, AStartInAFolderTheUserCannotWriteWritesThePageInTheUsersOwn) {
    SKIP_UNLESS_THIS_PROGRAM_STARTS_ANEW();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const fs::path locked = folder() / "locked";
            const fs::path runtime = folder() / "run";
            fs::create_directory(locked);
            fs::create_directory(runtime);
            ::chmod(runtime.c_str(), 0700);
            if (::geteuid() == 0) {
                for (const fs::path& made : {folder(), locked, runtime}) {
                    if (::chown(made.c_str(), kOtherUser, kOtherUser) != 0)
                        std::abort();
                }
                if (!becomeOtherUser())
                    std::abort();
            }
            // Not even its owner may write it.
            ::chmod(locked.c_str(), 0555);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ASSERT_EQ(::chdir(locked.c_str()), 0);

            ProgramSetup setup;
            setup.pageFolder = pagefolder::startUpFolder();
            std::string seen;
            {
                ErrorRecorder errors;
                startApp(setup);
                click(app().entryWindow(), "Button1");
                click(app().testWindow(), "next");
                settle();
                seen += errors.messages.isEmpty() ? "no box" : "an error box";
            }
            const fs::path page = runtime / "kervistest" / "tester.html";
            const RunState& run = app().testWindow().runState();
            if (run.stepNo == 0) {
                const std::string question =
                    QuestionBank::builtIn().questionText(run.currentQuestion);
                seen += ", the first question";
                seen += bytesOf(page) == question + "\r\n" ? ", its page in the user's folder" : "";
                seen += view()->shownFile() == page &&
                                shownText().toStdString() == cp1251::toUtf8(question)
                            ? ", on screen"
                            : "";
            }
            seen += fs::exists(locked / "tester.html") ? ", a page in the folder" : "";
            const auto* note = control<QLabel>(app().testWindow(), "pageFolderNote");
            seen +=
                note != nullptr && note->isVisible() &&
                        note->text().toStdString() == "Страница теста сохраняется в " +
                                                          page.string() + ", потому что в папку " +
                                                          locked.string() + " нельзя записывать."
                    ? ", the window says where"
                    : ", the window does not say where";
            // The child ends without the fixture's cleanup.
            ::chmod(locked.c_str(), 0755);
            std::error_code ignored;
            fs::remove_all(folder(), ignored);
            std::fprintf(stderr, "\n[seen] %s\n", seen.c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "kervistest: /.*/locked: папка недоступна для записи; tester\\.html будет в "
        "/.*/run/kervistest\n(.*\n)*\\[seen\\] no box, the first question, its page in the "
        "user's folder, on screen, the window says where\n");
}

// Another user's tester.html in a folder where everyone may make names, as
// /tmp: the page file never writes through it, so start-up sends the page to
// the user's own folder, as from a folder the user may not write.
TEST_F(PageFileUiTest, AnotherUsersPageInASharedFolderSendsThePageToTheUsersOwn) {
    SKIP_UNLESS_ROOT("a file of another user");
    const fs::path shared = folder() / "shared";
    const fs::path runtime = folder() / "run";
    fs::create_directory(shared);
    fs::create_directory(runtime);
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
    ASSERT_TRUE(asOtherUser([&] {
        std::ofstream(shared / "tester.html") << "planted";
        return fs::exists(shared / "tester.html");
    }));
    const EnvironmentValue runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
    ASSERT_EQ(::chdir(shared.c_str()), 0);

    ProgramSetup setup;
    ::testing::internal::CaptureStderr();
    setup.pageFolder = pagefolder::startUpFolder();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "kervistest: " + shared.string() +
                        ": tester.html в этой папке принадлежит другому пользователю; "
                        "tester.html будет в " +
                        (runtime / "kervistest").string() + "\n");
    ErrorRecorder errors;
    startApp(setup);
    click(app().entryWindow(), "Button1");
    click(app().testWindow(), "next");
    settle();
    EXPECT_EQ(errors.messages, QStringList());
    const fs::path page = runtime / "kervistest" / "tester.html";
    const std::string question =
        QuestionBank::builtIn().questionText(app().testWindow().runState().currentQuestion);
    EXPECT_EQ(bytesOf(page), question + "\r\n");
    EXPECT_EQ(view()->shownFile(), page);
    EXPECT_EQ(bytesOf(shared / "tester.html"), "planted");
    EXPECT_EQ(control<QLabel>(app().testWindow(), "pageFolderNote")->text().toStdString(),
              "Страница теста сохраняется в " + page.string() + ", потому что в папке " +
                  shared.string() + " уже есть tester.html другого пользователя.");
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

TEST_F(PageFileUiTest, ALinkThatAnotherUserPlantedIsNotFollowed) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    const fs::path notes = folder() / "notes.txt";
    putBytes(notes, "my notes");
    fs::permissions(notes, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(notes, pageFilePath());
    ASSERT_EQ(::lchown(pageFilePath().c_str(), kOtherUser, kOtherUser), 0);

    ErrorRecorder errors;
    startApp();
    settle();
    EXPECT_EQ(errors.messages,
              QStringList{QStringLiteral("Cannot create file \"%1\". tester.html belongs to "
                                         "another user.")
                              .arg(pagePath())});
    EXPECT_EQ(bytesOf(notes), "my notes");
    EXPECT_EQ(visibleWindows(), QStringList{"conf"});
}

TEST_F(PageFileUiTest, TheViewShowsNoPageThatAnotherUserRewrote) {
    SKIP_UNLESS_ROOT("a file or link of another user");
    startApp();
    settle();
    ASSERT_TRUE(shownText().startsWith(QStringLiteral("После запуска приложения")));

    // Between the write and the view's read another user's file takes the
    // page's place.
    click(app().entryWindow(), "Button1");
    click(app().testWindow(), "next");
    fs::remove(pageFilePath());
    putBytes(pageFilePath(), "planted");
    ASSERT_EQ(::chown(pageFilePath().c_str(), kOtherUser, kOtherUser), 0);
    settle();
    EXPECT_EQ(shownText(), QString());
}

// A page that names an image and a style sheet beside it, as a page another
// program left or a user's own link may: the view shows its text and loads
// neither. An image on \\host\share would hand that host the user's
// credentials.
TEST_F(PageFileUiTest, TheViewLoadsNothingThePageNames) {
    startApp();
    settle();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder() / "picture.png").string())));
    putBytes(folder() / "style.css", "p { color: #ff0000; }\n");
    const std::string pictureUrl = "file://" + (folder() / "picture.png").string();
    putBytes(pageFilePath(), "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>"
                             "<body><p>page text</p><img src=\"picture.png\"><img src=\"" +
                                 pictureUrl + "\"></body></html>\r\n");
    view()->navigate({pageFilePath(), pageFilePath()}, "Страница");
    settle();
    ASSERT_TRUE(shownText().startsWith(QStringLiteral("page text"))) << shownText().toStdString();
    QTextDocument* document = view()->document();
    for (const QString& url : {QStringLiteral("picture.png"), QString::fromStdString(pictureUrl)}) {
        EXPECT_TRUE(
            document->resource(QTextDocument::ImageResource, QUrl(url)).value<QImage>().isNull())
            << url.toStdString();
    }
    EXPECT_EQ(
        document->resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("style.css")))
            .toString(),
        QString());
}
